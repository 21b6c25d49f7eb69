// SPDX-License-Identifier: MIT
#include "engine/scene/table_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/touch.h"

namespace engine {

// Lays cells end to end along one axis and keeps those in view as children of the scroll view's
// container. reloadData turns the data source's lengths into running positions, sizes the content
// and places the offset. Each scroll then leads through onScrolled to showVisibleCells, which maps
// the view's edges to indices, drops cells outside them and asks for the ones not yet in use.
// Touch handlers remember the cell under the finger and report a tap if no drag cleared it.
TableViewCell* TableViewCell::create() {
  return createAutoreleased<TableViewCell>();
}

bool TableViewCell::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  return true;
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
  return createAutoreleased<TableView>([&](TableView& table) {
    if (!table.initWithViewSize(viewSize)) return false;
    table.setDataSource(dataSource);
    return true;
  });
}

TableView::TableView() = default;
TableView::~TableView() = default;

// The base reports scrolling and the table reports taps, so both pointers are set to the same
// object.
void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (fillOrder_ == order) return;
  fillOrder_ = order;
  if (reloaded_) reloadData();
}

void TableView::reloadData() {
  removeAllCells();
  touchedCell_.reset();
  int count = dataSource_ ? std::max(0, dataSource_->numberOfCellsInTableView(this)) : 0;
  // positions_ holds one more entry than there are cells: lengths 30, 50 and 20 give 0, 30, 80,
  // 100.
  positions_.assign(1, 0);
  positions_.reserve(count + 1);
  bool vertical = getDirection() == Direction::Vertical;
  for (int i = 0; i < count; ++i) {
    Size size = dataSource_->tableCellSizeForIndex(this, i);
    float length = vertical ? size.height : size.width;
    // Written as a negated test so that NaN also counts as length 0.
    if (!(length > 0) || !std::isfinite(length)) length = 0;
    positions_.push_back(positions_.back() + length);
  }
  Size view = getViewSize();
  ScrollView::setContentSize(vertical ? Size(view.width, totalLength())
                                      : Size(totalLength(), view.height));
  Vec2 offset = getContentOffset();
  if (!reloaded_) {
    reloaded_ = true;
    // The first cells: the left edge, or the top (top down) or bottom (bottom up) of the content.
    bool top = vertical && fillOrder_ == VerticalFillOrder::TopDown;
    offset = top ? minContainerOffset() : maxContainerOffset();
  }
  setContentOffset(offset);
  // Asked for directly, so the cells appear even if setting the offset reports no scroll; cells
  // already in use are skipped.
  showVisibleCells();
}

TableViewCell* TableView::cellAtIndex(int idx) const {
  auto it = cells_.find(idx);
  return it == cells_.end() ? nullptr : it->second;
}

void TableView::onScrolled() {
  showVisibleCells();
}

void TableView::removeAllCells() {
  // cells_ is emptied before any cell leaves its parent, since that may release the last reference
  // to the cell.
  auto cells = std::move(cells_);
  cells_.clear();
  for (auto& [idx, cell] : cells) {
    cell->setIdx(-1);
    if (cell->getParent() == getContainer()) cell->removeFromParentAndCleanup(false);
  }
}

// Container y grows upwards, so top down measures from the other end: in content 100 high, y = 100
// is distance 0.
float TableView::alongAxis(Vec2 p) const {
  if (getDirection() == Direction::Horizontal) return p.x;
  return fillOrder_ == VerticalFillOrder::TopDown ? totalLength() - p.y : p.y;
}

int TableView::indexAt(float along) const {
  if (!(along >= 0) || along >= totalLength()) return -1;
  // Finds the first start beyond `along` and steps back one. With 0, 30, 80, 100, distance 30
  // gives cell 1, and a cell of length 0 is passed over.
  auto next = std::upper_bound(positions_.begin(), positions_.end(), along);
  return static_cast<int>(next - positions_.begin()) - 1;
}

Vec2 TableView::cellOrigin(int idx) const {
  if (getDirection() == Direction::Horizontal) return {positions_[idx], 0};
  // The origin is the cell's bottom edge, hence the next position: cell 1 of 0, 30, 80, 100 sits
  // at y = 100 - 80 = 20.
  if (fillOrder_ == VerticalFillOrder::TopDown) return {0, totalLength() - positions_[idx + 1]};
  return {0, positions_[idx]};
}

void TableView::showVisibleCells() {
  int count = getNumberOfCells();
  if (!dataSource_ || count == 0) {
    removeAllCells();
    return;
  }
  // The part of the content inside the view, as distances along the axis in fill order.
  Vec2 offset = getContentOffset();
  Size view = getViewSize();
  // The offset is the container's place in the view, so its negative is the view's corner in the
  // container. Top down swaps the two ends, which the min and max below put right.
  float a = alongAxis(Vec2(-offset.x, -offset.y));
  float b = alongAxis(Vec2(-offset.x + view.width, -offset.y + view.height));
  float from = std::min(a, b);
  float to = std::max(a, b);
  int first = std::max(0, indexAt(std::clamp(from, 0.0f, totalLength())));
  int last = indexAt(std::clamp(to, 0.0f, totalLength()));
  // indexAt answers -1 at the very end of the content, where the last cell is meant.
  if (last < 0) last = count - 1;
  // A cell that ends exactly where the view begins is out of sight.
  while (last > first && positions_[last] >= to) --last;

  // Old cells go before new ones are requested; otherwise a cell handed back for another index
  // would lose its new index and parent here.
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (it->first < first || it->first > last) {
      TableViewCell* cell = it->second;
      it = cells_.erase(it);
      cell->setIdx(-1);
      if (cell->getParent() == getContainer()) cell->removeFromParentAndCleanup(false);
    } else {
      ++it;
    }
  }
  for (int idx = first; idx <= last; ++idx) {
    if (cells_.count(idx)) continue;
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // An index without a cell stays a gap and is asked for again on the next pass.
    if (!cell) continue;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(cellOrigin(idx));
    if (cell->getParent() != getContainer()) {
      if (cell->getParent()) cell->removeFromParentAndCleanup(false);
      getContainer()->addChild(cell);
    }
    cells_[idx] = cell;
  }
}

bool TableView::onTouchBegan(Touch* touch) {
  // The same touch may arrive twice; only its first arrival picks the cell, so a cleared one is
  // not brought back.
  bool wasTracking = tracks(touch);
  if (!ScrollView::onTouchBegan(touch)) return false;
  if (!wasTracking) {
    Vec2 local = getContainer()->convertToNodeSpace(touch->getLocation());
    touchedCell_ = cellAtIndex(indexAt(alongAxis(local)));
  }
  return true;
}

void TableView::onTouchMoved(Touch* touch) {
  // The base goes first because it decides whether the touch has become a drag.
  ScrollView::onTouchMoved(touch);
  if (touchedCell_ && tracks(touch) && isTouchMoved()) touchedCell_.reset();
}

void TableView::onTouchEnded(Touch* touch) {
  if (!tracks(touch)) return;
  // The local reference keeps the cell alive through the delegate call, even if the delegate
  // reloads the table.
  RefPtr<TableViewCell> tapped = std::move(touchedCell_);
  touchedCell_.reset();
  bool inside = viewContains(touch->getLocation());
  ScrollView::onTouchEnded(touch);
  if (tapped && inside && tableDelegate_) tableDelegate_->tableCellTouched(this, tapped.get());
}

void TableView::onTouchCancelled(Touch* touch) {
  if (tracks(touch)) touchedCell_.reset();
  ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
