// SPDX-License-Identifier: MIT
#include "game/toolkit/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"

namespace {

// Ahead of the scene-graph listeners, behind the effect layer (which holds the dragged copy).
constexpr int kTouchPriority = -1;
// Finger travel, from where the touch began, that pulls an item out of the list.
constexpr float kDropDistance = 60.0f;
// A cell is never shorter than this along the scrolling axis.
constexpr float kMinCellLength = 100.0f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlideOutDelay = 0.1f;
constexpr float kRunPastSeconds = 0.5f;

constexpr const char* kAreaName = "quyu";
constexpr const char* kBackgroundName = "bg";

engine::EventDispatcher& dispatcher() {
  return engine::Runtime::instance().getEventDispatcher();
}

}  // namespace

MivoListView* MivoListView::create() {
  return createView<MivoListView>();
}

engine::Node* MivoListView::getQuYu() const {
  return UINode ? UINode->getChildByName(kAreaName) : nullptr;
}

// Lists take touches through their own listener only: the base view's listener and effect
// timer are not installed.
void MivoListView::onEnter() {
  touchListener = makeTouchListener();
  dispatcher().addEventListenerWithFixedPriority(touchListener, kTouchPriority);
  if (UINode) homePosition = UINode->getPosition();
  engine::Node::onEnter();
}

void MivoListView::onExit() {
  if (touchListener) {
    dispatcher().removeEventListener(touchListener);
    touchListener = nullptr;
  }
  engine::Node::onExit();
}

void MivoListView::addIconView(std::vector<engine::RefPtr<MivoListIconView>> newIcons,
                               LIST_DIRECTION newDirection) {
  if (tableView) {
    tableView->removeFromParent();
    tableView = nullptr;
  }
  icons = std::move(newIcons);
  // The icon under the last touch may be gone with the old icons.
  currentIcon = nullptr;
  direction = newDirection;

  engine::Node* area = getQuYu();
  // Without the area there is no table; the lookup has said which layout lacks it.
  if (!area) return;
  engine::TableView* table = engine::TableView::create(this, area->getContentSize());
  if (!table) return;
  table->setDirection(direction == LIST_VERTICAL ? engine::ScrollView::Direction::Vertical
                                                 : engine::ScrollView::Direction::Horizontal);
  table->setPosition(0, 0);
  table->setDelegate(this);
  table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
  // Every touch reaches the table through this list's router.
  table->setTouchEnabled(false);
  area->addChild(table);
  tableView = table;
  const float scale = UINode->getScale();
  if (scale != 0) area->setScale(1 / scale);
  table->setScale(scale);
}

engine::Size MivoListView::getIconSize(int index) const {
  if (index < 0 || index >= static_cast<int>(icons.size())) {
    engine::log("item list: no icon %d", index);
    return {};
  }
  const engine::Size icon = icons[static_cast<size_t>(index)]->getContentSize();
  engine::Node* area = getQuYu();
  if (!tableView || !area) return icon;
  const engine::Size view = area->getContentSize();
  if (tableView->getDirection() == engine::ScrollView::Direction::Horizontal) {
    return {std::max(icon.width, kMinCellLength), view.height};
  }
  return {view.width, std::max(icon.height, kMinCellLength)};
}

engine::Vec2 MivoListView::getListMinContentOffset() const {
  return tableView ? tableView->minContainerOffset() : engine::Vec2();
}

void MivoListView::scrollViewDidScroll(engine::ScrollView*) {}

engine::Size MivoListView::tableCellSizeForIndex(engine::TableView*, int idx) {
  return getIconSize(idx);
}

int MivoListView::numberOfCellsInTableView(engine::TableView*) {
  return static_cast<int>(icons.size());
}

// Cells are never recycled: an icon scrolled back into view moves into a new cell.
engine::TableViewCell* MivoListView::tableCellAtIndex(engine::TableView* table, int idx) {
  if (engine::TableViewCell* inUse = table->cellAtIndex(idx)) return inUse;
  if (idx < 0 || idx >= static_cast<int>(icons.size())) return nullptr;
  engine::TableViewCell* cell = engine::TableViewCell::create();
  if (!cell) return nullptr;
  const engine::Size size = getIconSize(idx);
  cell->setContentSize(size);
  MivoListIconView* icon = icons[static_cast<size_t>(idx)].get();
  // Without cleanup: the icon keeps its actions while it changes cells.
  if (icon->getParent()) icon->removeFromParentAndCleanup(false);
  icon->setPosition(size.width * 0.5f, size.height * 0.5f);
  cell->addChild(icon);
  return cell;
}

MivoListIconView* MivoListView::iconOfCell(const engine::TableViewCell* cell) const {
  if (!cell) return nullptr;
  const int idx = cell->getIdx();
  if (idx < 0 || idx >= static_cast<int>(icons.size())) return nullptr;
  return icons[static_cast<size_t>(idx)].get();
}

void MivoListView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  engine::RefPtr<MivoListIconView> tapped(iconOfCell(cell));
  if (!tapped) return;
  tapped->onClick();
  for (const auto& icon : icons) icon->onClickEffect(icon == tapped);
}

bool MivoListView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!tableView || !tableView->onTouchBegan(touch)) return false;
  touchBeganPoint = touch->getLocation();
  // A touch off the cells pulls nothing out, not even the icon touched before.
  currentIcon = iconOfCell(tableView->getTouchedCell());
  return true;
}

bool MivoListView::passesDropThreshold(engine::Vec2 point) const {
  if (direction == LIST_VERTICAL) return std::fabs(point.x - touchBeganPoint.x) > kDropDistance;
  if (direction == LIST_HORIZONTAL) return point.y - touchBeganPoint.y > kDropDistance;
  return false;
}

void MivoListView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (isDragging) {
    onDropListMoved(touch);
    return;
  }
  if (!tableView) return;
  if (isDroped && currentIcon && currentIcon->getIconNum() >= 0 &&
      passesDropThreshold(touch->getLocation())) {
    tableView->clearTouchedCell();
    tableView->onTouchEnded(touch);
    isDragging = true;
    onDropListBegan(touch);
    return;
  }
  tableView->onTouchMoved(touch);
}

void MivoListView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (isDragging) {
    isDragging = false;
    onDropListEnded(touch);
    return;
  }
  // A tap's choice may replace the table; it stays alive until the call returns.
  engine::RefPtr<engine::TableView> table(tableView);
  if (table) table->onTouchEnded(touch);
}

void MivoListView::onTouchCancelled(engine::Touch* touch, engine::Event*) {
  if (isDragging) {
    isDragging = false;
    onDropListEnded(touch);
    return;
  }
  if (tableView) tableView->onTouchCancelled(touch);
}

void MivoListView::onDropListBegan(engine::Touch* touch) {
  if (!currentIcon) return;
  setDropNode(currentIcon);
  onDropBegin(touch, currentIcon->getFileName(), false, false);
}

void MivoListView::onDropListMoved(engine::Touch* touch) {
  onDropMove(touch);
}

// Letting go anywhere chooses the item as a tap would; the (hidden) copy still flies back.
void MivoListView::onDropListEnded(engine::Touch* touch) {
  engine::RefPtr<MivoListIconView> chosen(currentIcon);
  for (const auto& icon : icons) icon->onClickEffect(icon == chosen);
  if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
  if (chosen) chosen->onClick();
  onDropEnd(touch);
}

void MivoListView::onListVisible(bool visible) {
  if (!tableView || !UINode) return;
  UINode->stopAllActions();
  if (visible) {
    setVisible(true);
    UINode->runAction(engine::MoveTo::create(kSlideSeconds, homePosition));
    return;
  }
  engine::Node* background = UINode->getChildByName(kBackgroundName);
  const engine::Size reach = background ? background->getContentSize() : engine::Size();
  engine::Vec2 target = homePosition;
  if (tableView->getDirection() == engine::ScrollView::Direction::Horizontal) {
    target.y -= reach.height * UINode->getScaleY();  // down out of the screen
  } else {
    target.x += reach.width * UINode->getScaleX();  // out to the right
  }
  UINode->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kSlideOutDelay), engine::MoveTo::create(kSlideSeconds, target),
       engine::CallFunc::create([this] { setVisible(false); })}));
}

void MivoListView::onRunEndSlideStart() {
  if (!tableView) return;
  tableView->reloadData();
  const bool vertical = tableView->getDirection() == engine::ScrollView::Direction::Vertical;
  const engine::Vec2 end =
      vertical ? tableView->maxContainerOffset() : tableView->minContainerOffset();
  const engine::Vec2 start =
      vertical ? tableView->minContainerOffset() : tableView->maxContainerOffset();
  tableView->setContentOffset(end, false);
  tableView->setContentOffsetInDuration(start, kRunPastSeconds);
}
