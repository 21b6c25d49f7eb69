// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/scene/table_view.h"
#include "game/toolkit/drop_view.h"
#include "game/toolkit/list_icon_view.h"

namespace engine {
class EventListenerTouchOneByOne;
}

// How an item list scrolls and which way an item is pulled out of it; any other value gives a
// horizontal list from which nothing can be dragged out.
enum LIST_DIRECTION : int {
  LIST_VERTICAL = 1,    // cells from the top down; an item leaves it sideways (more than 60)
  LIST_HORIZONTAL = 2,  // an item leaves it upward (more than 60)
};

// The sliding item list of the steps: a table of item icons in the layout node "quyu" that
// slides in from and out to the edge ("bg" sets how far), tells a scroll from an item pulled
// out of the list, rings the chosen item and runs the whole list past once on opening.
// A step derives its own list that loads the layout as its UINode and builds the icons.
class MivoListView : public MivoDropView,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
 public:
  static MivoListView* create();

  // An item is pulled out of the list: here a copy of its picture follows the finger.
  virtual void onDropListBegan(engine::Touch* touch);
  virtual void onDropListMoved(engine::Touch* touch);
  // The pulled item is let go: it is chosen as a tap chooses it and the copy goes back.
  virtual void onDropListEnded(engine::Touch* touch);
  void scrollViewDidScroll(engine::ScrollView* view) override;
  engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
  // The cell showing the icon at `idx`: the one in use, or a new cell the icon moves into.
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
  int numberOfCellsInTableView(engine::TableView* table) override;
  // A tap on a cell chooses its icon.
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
  // Whether items may be dragged out of the list (false after creation).
  virtual bool getIsDroped() const { return isDroped; }
  virtual void setIsDroped(bool droped) { isDroped = droped; }

  // Replaces the table and the icons; the list takes over the given references.
  void addIconView(std::vector<engine::RefPtr<MivoListIconView>> icons, LIST_DIRECTION direction);
  // Slides the list home and shows it, or slides it out past its edge and hides it.
  void onListVisible(bool visible);
  // Reloads the table and runs it from its end back to its start in 0.5 s.
  void onRunEndSlideStart();
  engine::Vec2 getListMinContentOffset() const;
  // The cell size for the icon at `index`: at least 100 along the scrolling axis, the table's
  // full breadth across it (the icon's own size without a table).
  engine::Size getIconSize(int index) const;

  // The list's own touch routing, ahead of the scene's listeners.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

  engine::TableView* getTableView() const { return tableView; }
  const std::vector<engine::RefPtr<MivoListIconView>>& getIcons() const { return icons; }
  MivoListIconView* getCurrentIcon() const { return currentIcon; }
  bool getIsDragging() const { return isDragging; }

 protected:
  engine::TableView* tableView = nullptr;
  std::vector<engine::RefPtr<MivoListIconView>> icons;
  engine::Vec2 homePosition;
  engine::Vec2 touchBeganPoint;
  bool isDragging = false;
  LIST_DIRECTION direction = LIST_VERTICAL;
  engine::EventListenerTouchOneByOne* touchListener = nullptr;
  MivoListIconView* currentIcon = nullptr;
  bool isDroped = false;

 private:
  // The layout node "quyu" (area) that holds the table.
  engine::Node* getQuYu() const;
  MivoListIconView* iconOfCell(const engine::TableViewCell* cell) const;
  bool passesDropThreshold(engine::Vec2 point) const;
};
