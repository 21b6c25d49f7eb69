// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <vector>

#include "engine/scene/scroll_view.h"

namespace engine {

class TableView;

// One row (vertical table) or column (horizontal table) of a table view.
class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  bool init() override;
  // The index the cell shows, -1 when it shows none.
  int getIdx() const { return idx_; }
  void setIdx(int idx) { idx_ = idx; }

 private:
  int idx_ = -1;
};

// Answers the table's questions about its cells.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  // The size of the cell at `idx`; only its length along the scrolling axis counts.
  virtual Size tableCellSizeForIndex(TableView* table, int idx) = 0;
  // The cell to show at `idx` (the table places it and adds it to its container).
  virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
  virtual int numberOfCellsInTableView(TableView* table) = 0;
};

// Told about taps on cells (and, as a scroll view delegate, about scrolling).
class TableViewDelegate : public ScrollViewDelegate {
 public:
  // A touch began and ended on `cell` without becoming a drag.
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
};

// A scroll view whose content is a row or column of cells the data source supplies.
//
// Cells follow each other without gaps along the scrolling axis: left to right in a horizontal
// table; top down (cell 0 at the top) or bottom up in a vertical one. Only cells that can be
// seen are in use: the data source is asked for a cell when it scrolls into view, and a cell
// that leaves the view is removed from the table (without cleanup: its content keeps its
// actions and listeners, so it can be shown again in a new cell). The first reload shows the first
// cells; later reloads keep the offset, within the new limits.
class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TopDown, BottomUp };

  static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
  TableView();

  void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
  TableViewDataSource* getDataSource() const { return dataSource_; }
  using ScrollView::setDelegate;
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  // Asks the data source again for the count, the sizes and the visible cells.
  void reloadData();
  // The cell in use at `idx`, or null when that cell is not in view (or does not exist).
  TableViewCell* cellAtIndex(int idx) const;
  int getNumberOfCells() const { return static_cast<int>(positions_.size()) - 1; }

  // The cell the current touch began on; cleared when the touch becomes a drag or ends.
  TableViewCell* getTouchedCell() const { return touchedCell_.get(); }
  // Forgets the touched cell, so the end of the current touch reports no tap.
  void clearTouchedCell() { touchedCell_.reset(); }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 protected:
  ~TableView() override;
  void onScrolled() override;

 private:
  void removeAllCells();
  void showVisibleCells();
  // The index of the cell covering `along` (distance from the start of the content along the
  // axis, in fill order), or -1.
  int indexAt(float along) const;
  float alongAxis(Vec2 containerPoint) const;
  Vec2 cellOrigin(int idx) const;
  float totalLength() const { return positions_.back(); }

  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
  std::vector<float> positions_{0};      // start of each cell along the axis, then the end
  std::map<int, TableViewCell*> cells_;  // in use: children of the container
  RefPtr<TableViewCell> touchedCell_;
  bool reloaded_ = false;
};

}  // namespace engine
