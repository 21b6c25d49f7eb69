// SPDX-License-Identifier: MIT
#include "engine/scene/table_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

// Cells of the given lengths in a 100 x 100 table at the window origin.
class TableViewTest : public testing::EngineTest,
                      public TableViewDataSource,
                      public TableViewDelegate {
 protected:
  // The base set-up runs first because the table is added to its scene. No cells are loaded here:
  // each test calls reloadData once it has chosen its direction and lengths.
  void SetUp() override {
    EngineTest::SetUp();
    table = TableView::create(this, Size(100, 100));
    table->setDelegate(this);
    scene->addChild(table);
  }

  Size tableCellSizeForIndex(TableView*, int idx) override {
    // The length runs along the scroll direction and the other side fills the view. An index
    // outside the list makes at() throw.
    float length = lengths.at(idx);
    return vertical() ? Size(100, length) : Size(length, 100);
  }
  TableViewCell* tableCellAtIndex(TableView* t, int idx) override {
    // A cell already in use is handed back as it is, so cellsMade counts only newly created ones.
    if (TableViewCell* inUse = t->cellAtIndex(idx)) return inUse;
    ++cellsMade;
    TableViewCell* cell = TableViewCell::create();
    cell->setContentSize(tableCellSizeForIndex(t, idx));
    return cell;
  }
  int numberOfCellsInTableView(TableView*) override { return static_cast<int>(lengths.size()); }
  void tableCellTouched(TableView*, TableViewCell* cell) override {
    touched.push_back(cell->getIdx());
  }

  bool vertical() const { return table->getDirection() == ScrollView::Direction::Vertical; }
  void tap(Vec2 at) { drag(at, at); }
  // Plays one finger through began, moved and ended. A touch the table refuses gets no further
  // calls, and a tap is a drag that moves by nothing.
  void drag(Vec2 from, Vec2 to) {
    auto touch = makeRef<Touch>(1, from);
    if (!table->onTouchBegan(touch.get())) return;
    touch->moveTo(to);
    table->onTouchMoved(touch.get());
    table->onTouchEnded(touch.get());
  }
  // Lists, in ascending order, the indices that have a live cell; cellAtIndex gives null for the
  // others.
  std::vector<int> cellsInUse() const {
    std::vector<int> in;
    for (int i = 0; i < table->getNumberOfCells(); ++i) {
      if (table->cellAtIndex(i)) in.push_back(i);
    }
    return in;
  }

  TableView* table = nullptr;
  std::vector<float> lengths{30, 50, 120, 40};
  std::vector<int> touched;
  int cellsMade = 0;
};

TEST_F(TableViewTest, VerticalCellsFillFromTheTopDown) {
  // The lengths add up to 240, and cells are stacked down from there: 240 - 30 = 210, then 160, 40
  // and 0. At the start offset of 100 - 240 = -140 the view shows container heights 140 to 240,
  // which cell 2 (40 to 160) still reaches.
  table->reloadData();
  EXPECT_EQ(table->getContainer()->getContentSize(), Size(100, 240));
  EXPECT_EQ(table->getContentOffset(), table->minContainerOffset()) << "the first cells show";
  EXPECT_EQ(cellsInUse(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 210));
  EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(0, 160));
  EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(0, 40));
  EXPECT_EQ(table->cellAtIndex(2)->getIdx(), 2);
  EXPECT_EQ(table->cellAtIndex(3), nullptr) << "out of view";

  table->setContentOffset(table->maxContainerOffset());  // the end of the list
  // At offset 0 the view shows heights 0 to 100: all of cell 3 and the lower part of cell 2.
  EXPECT_EQ(cellsInUse(), (std::vector<int>{2, 3}));
  ASSERT_NE(table->cellAtIndex(3), nullptr);
  EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Vec2(0, 0));
  EXPECT_EQ(table->getContainer()->getChildrenCount(), 2u) << "cells out of view are removed";
}

TEST_F(TableViewTest, HorizontalCellsRunLeftToRight) {
  table->setDirection(ScrollView::Direction::Horizontal);
  table->reloadData();
  EXPECT_EQ(table->getContainer()->getContentSize(), Size(240, 100));
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
  EXPECT_EQ(cellsInUse(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Vec2(30, 0));
  // Cell 2 starts at 30 + 50 = 80, so x 85 falls just inside it.
  tap(Vec2(85, 50));
  EXPECT_EQ(touched, (std::vector<int>{2}));
}

TEST_F(TableViewTest, ATapReportsTheCellUnderTheFinger) {
  table->reloadData();
  tap(Vec2(50, 95));  // cell 0 spans the top 30 points
  tap(Vec2(50, 50));  // cell 1: 70..20 from the bottom of the view
  tap(Vec2(50, 10));
  EXPECT_EQ(touched, (std::vector<int>{0, 1, 2}));

  touched.clear();
  drag(Vec2(50, 50), Vec2(50, 50 + ScrollView::kDragThreshold + 1));
  EXPECT_TRUE(touched.empty()) << "a drag is not a tap";
  drag(Vec2(50, 50), Vec2(52, 53));
  EXPECT_EQ(touched.size(), 1u) << "a small wobble still is";
}

TEST_F(TableViewTest, TouchedCellCanBeReadAndCleared) {
  table->reloadData();
  auto touch = makeRef<Touch>(1, Vec2(50, 95));
  ASSERT_TRUE(table->onTouchBegan(touch.get()));
  ASSERT_NE(table->getTouchedCell(), nullptr);
  EXPECT_EQ(table->getTouchedCell()->getIdx(), 0);
  // The finger is still down here. Once the touched cell is cleared, lifting the finger reports no
  // tap.
  table->clearTouchedCell();
  table->onTouchEnded(touch.get());
  EXPECT_TRUE(touched.empty());
  EXPECT_FALSE(table->isDragging());
}

TEST_F(TableViewTest, ShortListsSitAtTheTopAndTapsBelowThemHitNothing) {
  lengths = {30, 30};
  table->reloadData();
  // The content is only 60 high in a view of 100, so it is lifted by 40 to sit at the top. Cell 1
  // then spans 40 to 70 in the view: the tap at 20 misses and the one at 45 hits.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 40));
  EXPECT_EQ(cellsInUse(), (std::vector<int>{0, 1}));
  tap(Vec2(50, 20));
  tap(Vec2(50, 45));
  EXPECT_EQ(touched, (std::vector<int>{1}));
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheOffset) {
  table->reloadData();
  table->setContentOffset(Vec2(0, -100));
  int made = cellsMade;
  lengths = {100, 100, 100, 100, 100};
  table->reloadData();
  EXPECT_EQ(table->getNumberOfCells(), 5);
  // The new content is 500 high, so -100 is still within the limits and the view shows heights 100
  // to 200. That is exactly cell 3; cells 2 and 4 share only an edge with it.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, -100));
  EXPECT_GT(cellsMade, made);
  EXPECT_EQ(cellsInUse(), (std::vector<int>{3})) << "its neighbours only touch the view";

  lengths = {10};
  table->reloadData();
  // A content height of 10 allows only 100 - 10 = 90, so the old offset cannot be kept.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 90)) << "clamped to the new limits";
  lengths.clear();
  table->reloadData();
  EXPECT_TRUE(cellsInUse().empty());
  EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
  tap(Vec2(50, 50));
  EXPECT_TRUE(touched.empty());
}

}  // namespace
}  // namespace engine
