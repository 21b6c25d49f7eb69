// SPDX-License-Identifier: MIT
#include "game/toolkit/list_view.h"
#include "game/support/screen_probes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/support/game_harness.h"
#include "game/view/effect_layer.h"

namespace {

// A list layout as the steps' are, on a 200 x 1024 design pinned to the window's right edge
// and scaled to its height: "bg" is the whole strip, the table area "quyu" is 200 x 800 from
// y = 112. In a 680 x 1024 window the area covers x 480..680, y 112..912.
std::string writeListLayout(const std::string& folder, bool withArea) {
  const std::string path = folder + (withArea ? "/item_list.csb" : "/item_list_no_area.csb");
  // The stream is a temporary, closed at the end of this statement, so the layout is complete on
  // disk before the path is returned. The content is JSON in spite of the file's extension.
  std::ofstream(path) << R"({"version": 1, "size": [200, 1024], "root": {"children": [
    {"name": "bg", "size": [200, 1024]})"
                      << (withArea
                              ? R"(, {"name": "quyu", "position": [0, 112], "size": [200, 800]})"
                              : "")
                      << "]}}";
  return path;
}

std::string& listLayoutFile() {
  // Hands the path from the fixture to ProbeList::onRun, which takes no arguments. start() must
  // set it before it creates the list.
  static std::string file;
  return file;
}

// A step's icon as the tests see it: a choice is written down by number.
class ProbeIcon : public MivoListIconView {
 public:
  static ProbeIcon* create() { return createView<ProbeIcon>(); }
  void onClick() override {
    // An icon made outside fill() has no vector to write to.
    if (clicks) clicks->push_back(getIconNum());
  }
  // Not owned: it points into the fixture, which has to outlive the icon's last click.
  std::vector<int>* clicks = nullptr;
};

// A step's list: the probe layout as its UINode.
class ProbeList : public MivoListView {
 public:
  static ProbeList* create() { return createView<ProbeList>(); }
  void onRun() override {
    // The scale is the window's height over 1024 and the right edges meet. A 680 x 1024 window
    // gives scale 1 and x = 680 - 200 = 480; 720 x 1280 gives 1.25 and x = 720 - 250 = 470.
    engine::Node* ui = MivoReaderManager::getNodeFromStudio(listLayoutFile(), ALIGN_RIGHT_BOTTOM,
                                                            SCALE_FULL_Y, 200, 1024);
    setUINode(ui);
    addChild(ui);
  }
};

void expectAt(engine::Vec2 actual, engine::Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The icon sizes in these comments are the picture's sides times 1.28: 60 x 1.28 = 76.8, 100 x
// 1.28 = 128 and 120 x 1.28 = 153.6.
constexpr const char* kSmall = "list/small.png";  // 60 x 60: an icon of 76.8 x 76.8
constexpr const char* kBig = "list/big.png";      // 100 x 120: an icon of 128 x 153.6

// Touches go through the real dispatcher, so the tests cover the list's routing as well as its
// reactions. What the list does is read from `clicks`, what it leaves to others from
// `passedThrough`.
class ListViewTest : public ::testing::Test {
 protected:
  void start(engine::Size window = {680, 1024}, bool withArea = true) {
    // Tests call start() again for each of their cases. The old game is destroyed before the new
    // one is built, so that two never exist together, and the records begin empty.
    game.reset();
    clicks.clear();
    passedThrough = 0;
    game = std::make_unique<GameHarness>(GameHarness::Options{.window = window});
    for (const char* path : {"common", "sound"}) engine::FileUtils::instance().addSearchPath(path);
    game->addPicture(kSmall, 60, 60);
    game->addPicture(kBig, 100, 120);
    listLayoutFile() = writeListLayout(game->settingsFolder(), withArea);
    scene = game->runEmptyScene();
    scene->addChild(MivoEffectLayer::getInstance());
    // Whatever the list lets through lands here.
    auto* behind = engine::EventListenerTouchOneByOne::create();
    // The comma counts the touch and then returns true to claim it. The count goes up by one for a
    // whole tap, since just the beginning of a touch is counted.
    behind->onTouchBegan = [this](engine::Touch*, engine::Event*) { return ++passedThrough, true; };
    input().addEventListenerWithFixedPriority(behind, 10);
    list = ProbeList::create();
    ASSERT_NE(list, nullptr);
    scene->addChild(list);
    game->advance(1.0f / 60);
  }

  // `clicks` is declared after `game` and would be destroyed before it. Ending the game here makes
  // sure that icons and listener are gone while the members they point to still exist.
  void TearDown() override { game.reset(); }

  // Fills the list as the steps do: numbered icons 1, 2, ... of the given pictures.
  void fill(const std::vector<std::string>& files, LIST_DIRECTION direction = LIST_VERTICAL,
            bool droped = true) {
    // The references keep the new icons alive until the list takes them over in addIconView.
    std::vector<engine::RefPtr<MivoListIconView>> icons;
    for (const std::string& file : files) {
      ProbeIcon* icon = ProbeIcon::create();
      icon->setIconName("probe");
      // Taken before the icon is appended, so the first icon, with the vector still empty, gets
      // number 1.
      icon->setIconNum(static_cast<int>(icons.size()) + 1);
      icon->setIconStyle(7);
      icon->setListView(list);
      icon->addFile(file);
      icon->clicks = &clicks;
      icons.emplace_back(icon);
    }
    list->setIsDroped(droped);
    list->addIconView(std::move(icons), direction);
    list->onListVisible(true);
    list->onRunEndSlideStart();
    // 0.6 s outlasts both movements just started: the other tests find the list home after 0.52 s
    // and the run over after 0.55 s. Positions read after fill() are therefore at rest.
    game->advance(0.6f);  // home, and the run past the items is over
  }
  std::vector<std::string> smallIcons(int n) const { return std::vector<std::string>(n, kSmall); }

  // `number` is the place in the list counted from 1, not the icon's own number: icon(12) still
  // finds the twelfth icon after its number was set to -12.
  MivoListIconView* icon(int number) const { return list->getIcons()[number - 1].get(); }
  engine::Vec2 centreOf(int number) const { return worldCentreOf(icon(number)); }
  bool isChosen(int number) const {
    // The highlight does not exist before an icon's first choice, so a missing one counts as not
    // chosen.
    engine::Node* highlight = icon(number)->getChildByName("xuanzhong");
    return highlight && highlight->isVisible();
  }
  engine::Node* copy() const { return floatingCopy(); }
  engine::Vec2 offset() const { return list->getTableView()->getContentOffset(); }

  // These helpers all use touch id 0, so they play a single finger: a down must be closed by an up
  // or a cancel before the next one.
  void down(engine::Vec2 at) { input().dispatchTouchBegan(0, at); }
  void move(engine::Vec2 at) { input().dispatchTouchMoved(0, at); }
  void up(engine::Vec2 at) { input().dispatchTouchEnded(0, at); }
  void cancel(engine::Vec2 at) { input().dispatchTouchCancelled(0, at); }
  void tap(engine::Vec2 at) {
    down(at);
    up(at);
  }
  static engine::EventDispatcher& input() {
    return engine::Runtime::instance().getEventDispatcher();
  }

  std::unique_ptr<GameHarness> game;
  engine::Scene* scene = nullptr;
  ProbeList* list = nullptr;
  // The numbers of the chosen icons in the order of their clicks; a double choice would show as a
  // repeated number.
  std::vector<int> clicks;
  int passedThrough = 0;
};

TEST_F(ListViewTest, AnIconIsItsPictureWithAMarginCentredOnItself) {
  start();
  MivoListIconView* view = MivoListIconView::create();
  view->addFile(kBig);
  EXPECT_EQ(view->getFileName(), kBig);
  EXPECT_EQ(view->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(view->getContentSize().width, 128);
  EXPECT_FLOAT_EQ(view->getContentSize().height, 153.6f);
  engine::Node* picture = view->getChildByName("icon");
  ASSERT_NE(picture, nullptr);
  expectAt(picture->getPosition(), {64, 76.8f});

  // A second picture goes onto the first; the view keeps its size.
  view->addFile(kSmall);
  EXPECT_EQ(view->getFileName(), kSmall);
  EXPECT_EQ(view->getChildrenCount(), 1u);
  ASSERT_EQ(picture->getChildrenCount(), 1u);
  expectAt(picture->getChildren().front()->getPosition(), {64, 76.8f});
  EXPECT_FLOAT_EQ(view->getContentSize().width, 128);

  // The choice is a ring round the whole view with a tick on its corner; the picture keeps
  // its colours.
  EXPECT_EQ(view->getChildByName("xuanzhong"), nullptr);
  view->onClickEffect(true);
  engine::Node* highlight = view->getChildByName("xuanzhong");
  ASSERT_NE(highlight, nullptr);
  EXPECT_TRUE(highlight->isVisible());
  EXPECT_EQ(picture->getColor(), engine::Color3B::white());
  // The ring is taken as the first child of the highlight and the tick as the second. The bounding
  // box includes the ring's scale, so it can be compared with the size of the view.
  const engine::Rect ring = highlight->getChildren().front()->getBoundingBox();
  EXPECT_FLOAT_EQ(ring.size.width, 128);
  EXPECT_FLOAT_EQ(ring.size.height, 153.6f);
  ASSERT_EQ(highlight->getChildrenCount(), 2u);
  view->onClickEffect(false);
  EXPECT_FALSE(highlight->isVisible());

  // A background picture adds no margin: the view is exactly 60 x 60, where addFile would make it
  // 76.8 x 76.8. Such a view can be highlighted too.
  MivoListIconView* framed = MivoListIconView::create();
  framed->addBgFile(kSmall);
  ASSERT_NE(framed->getChildByTag(111), nullptr);
  EXPECT_EQ(framed->getContentSize(), (engine::Size{60, 60}));
  EXPECT_EQ(framed->getChildByTag(111)->getPosition(), (engine::Vec2{30, 30}));
  framed->onClickEffect(true);
  EXPECT_TRUE(framed->getChildByName("xuanzhong")->isVisible());
}

TEST_F(ListViewTest, CellsTakeTheIconsLengthButAtLeast100AndTheAreasBreadth) {
  struct Case {
    // `cell` is the expected size in the layout's units. Along the scrolling direction it is the
    // larger of 100 and the icon's length, so 76.8 becomes 100 while 153.6 stays; across it is the
    // side of the area, 200 or 800.
    LIST_DIRECTION direction;
    const char* file;
    engine::Size cell;
  };
  const Case cases[] = {
      {LIST_VERTICAL, kSmall, {200, 100}},
      {LIST_VERTICAL, kBig, {200, 153.6f}},
      {LIST_HORIZONTAL, kSmall, {100, 800}},
      {LIST_HORIZONTAL, kBig, {128, 800}},
      {static_cast<LIST_DIRECTION>(3), kSmall, {100, 800}},  // scrolls as a horizontal list
  };
  for (const Case& c : cases) {
    start();
    fill({c.file, c.file, c.file}, c.direction);
    engine::TableView* table = list->getTableView();
    ASSERT_NE(table, nullptr);
    // Value 3 is not LIST_VERTICAL, so it is checked along with the horizontal lists.
    const bool vertical = c.direction == LIST_VERTICAL;
    EXPECT_EQ(table->getDirection(), vertical ? engine::ScrollView::Direction::Vertical
                                              : engine::ScrollView::Direction::Horizontal);
    EXPECT_EQ(table->getNumberOfCells(), 3);
    for (int i = 0; i < 3; ++i) {
      const engine::Size size = list->tableCellSizeForIndex(table, i);
      EXPECT_FLOAT_EQ(size.width, c.cell.width) << c.file << " " << c.direction;
      EXPECT_FLOAT_EQ(size.height, c.cell.height) << c.file << " " << c.direction;
    }
    // Each icon sits at the centre of its cell; the first cell starts the list.
    engine::TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(icon(1)->getParent(), first);
    expectAt(icon(1)->getPosition(), {c.cell.width / 2, c.cell.height / 2});
    const engine::Rect area(480, 112, 200, 800);
    const engine::Vec2 at = centreOf(1);
    // Half a cell from the edge where the list starts: a vertical list starts at the top, y = 912,
    // so its small icon is centred on y = 862; a horizontal one starts at the left, x = 480,
    // giving x = 530.
    EXPECT_FLOAT_EQ(vertical ? area.maxY() - at.y : at.x - area.minX(),
                    (vertical ? c.cell.height : c.cell.width) / 2);
  }
}

TEST_F(ListViewTest, InAScaledLayoutTheTableKeepsTheLayoutsScale) {
  start({720, 1280});  // the layout is scaled by 1.25 and pinned at x = 470
  fill(smallIcons(3));
  engine::Node* area = list->getUINode()->getChildByName("quyu");
  // 0.8 is 1 / 1.25: the area undoes the layout's scale and the table applies it again, so on
  // screen the table is scaled by 1.25 x 0.8 x 1.25 = 1.25.
  EXPECT_FLOAT_EQ(area->getScale(), 0.8f);
  EXPECT_FLOAT_EQ(list->getTableView()->getScale(), 1.25f);
  // The top cell: 125 wide, 100 × 1.25 high, under the top of the area at 140 + 800 × 1.25.
  const engine::Vec2 at = centreOf(1);
  // The area is 200 x 1.25 = 250 wide from x = 470, which puts its centre at 470 + 125.
  EXPECT_FLOAT_EQ(at.x, 595);
  EXPECT_FLOAT_EQ(at.y, 1140 - 62.5f);
  // This point lies outside the icon, which reaches 48 units from its centre, but inside the cell,
  // which reaches 125 sideways and 62.5 up. The whole cell answers a tap, at its scaled size.
  tap({at.x + 100, at.y + 50});
  EXPECT_EQ(clicks, (std::vector<int>{1}));
}

TEST_F(ListViewTest, ATapChoosesTheItemAndMovesTheHighlightToIt) {
  start();
  fill(smallIcons(5));
  tap(centreOf(2));
  EXPECT_EQ(clicks, (std::vector<int>{2}));
  EXPECT_TRUE(isChosen(2));
  for (int other : {1, 3, 4, 5}) EXPECT_FALSE(isChosen(other)) << other;

  tap(centreOf(4));
  EXPECT_EQ(clicks, (std::vector<int>{2, 4}));
  EXPECT_TRUE(isChosen(4));
  EXPECT_FALSE(isChosen(2));
  EXPECT_EQ(passedThrough, 0);

  // Beside the table the list takes nothing.
  tap({200, 500});
  tap({580, 950});  // above the area, on the strip
  EXPECT_EQ(passedThrough, 2);
  EXPECT_EQ(clicks, (std::vector<int>{2, 4}));
}

TEST_F(ListViewTest, AnItemLeavesTheListOnlyPastTheThresholdOfItsDirection) {
  struct Case {
    const char* what;
    LIST_DIRECTION direction;
    bool droped;
    int iconNum;
    // `by` is the finger's way from the icon's centre in one move. The limit is exclusive: 60 does
    // not pull an item out, 61 does. A vertical list gives up an item to either side, a horizontal
    // one just upwards.
    engine::Vec2 by;
    bool drags;
  };
  const auto other = static_cast<LIST_DIRECTION>(3);
  const Case cases[] = {
      {"vertical, 60 sideways", LIST_VERTICAL, true, 1, {60, 0}, false},
      {"vertical, 61 to the right", LIST_VERTICAL, true, 1, {61, 0}, true},
      {"vertical, 61 to the left", LIST_VERTICAL, true, 1, {-61, 0}, true},
      {"vertical, 61 up", LIST_VERTICAL, true, 1, {0, 61}, false},
      {"vertical, not droped", LIST_VERTICAL, false, 1, {-200, 0}, false},
      {"vertical, negative number", LIST_VERTICAL, true, -1, {-200, 0}, false},
      {"horizontal, 61 up", LIST_HORIZONTAL, true, 1, {0, 61}, true},
      {"horizontal, 60 up", LIST_HORIZONTAL, true, 1, {0, 60}, false},
      {"horizontal, 300 down", LIST_HORIZONTAL, true, 1, {0, -300}, false},
      {"horizontal, 61 sideways", LIST_HORIZONTAL, true, 1, {61, 0}, false},
      {"other direction, up", other, true, 1, {0, 200}, false},
      {"other direction, sideways", other, true, 1, {-200, 0}, false},
  };
  for (const Case& c : cases) {
    start();
    fill(smallIcons(3), c.direction, c.droped);
    // Set after fill(), which numbers the icons from 1; a negative number pins an item to the list
    // even where `droped` allows pulling.
    icon(1)->setIconNum(c.iconNum);
    const engine::Vec2 from = centreOf(1);
    down(from);
    move(from + c.by);
    EXPECT_EQ(list->getIsDragging(), c.drags) << c.what;
    EXPECT_EQ(copy() != nullptr, c.drags) << c.what;
    EXPECT_EQ(icon(1)->isVisible(), !c.drags) << c.what;
    // The touch ends here for the cases that did not drag as well. The flight that may follow
    // needs no waiting, as the next case starts a new game.
    up(from + c.by);
    EXPECT_FALSE(list->getIsDragging()) << c.what;
  }
}

TEST_F(ListViewTest, LettingGoOfAPulledItemChoosesItAndItsCopyFliesBack) {
  for (bool cancelled : {false, true}) {
    start();
    fill(smallIcons(5));
    const engine::Vec2 from = centreOf(2);
    const engine::Vec2 home = offset();
    down(from);
    // The first move stays under the limit. The second adds a mere 31 units, yet pulls the item
    // out, because the distance counts from where the touch began.
    move(from + engine::Vec2(-30, 0));
    move(from + engine::Vec2(-61, 0));
    ASSERT_NE(copy(), nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(copy())->getTexture(),
              engine::Sprite::create(kSmall)->getTexture());
    EXPECT_EQ(list->getDropNode(), icon(2));
    // Once the item is out, the table has to forget the touched cell, or the release could count
    // as a tap too and choose the item twice.
    EXPECT_EQ(list->getTableView()->getTouchedCell(), nullptr);

    move({100, 300});
    EXPECT_EQ(copy()->getPosition(), (engine::Vec2{100, 300}));
    EXPECT_EQ(passedThrough, 0) << "the list keeps the touch while the item is out";
    // A cancelled touch must end the same way as a lifted finger: the item is chosen and its copy
    // sent home, so all checks below hold for both.
    if (cancelled) {
      cancel({100, 300});
    } else {
      up({100, 300});
    }
    EXPECT_EQ(clicks, (std::vector<int>{2})) << "chosen once, where it was let go";
    EXPECT_TRUE(isChosen(2));
    EXPECT_FALSE(isChosen(1));
    ASSERT_NE(copy(), nullptr);
    EXPECT_FALSE(copy()->isVisible()) << "the copy flies back hidden";
    EXPECT_FALSE(icon(2)->isVisible());

    game->advance(0.55f);
    EXPECT_EQ(copy(), nullptr);
    EXPECT_TRUE(icon(2)->isVisible());
    EXPECT_EQ(list->getDropNode(), nullptr);
    EXPECT_EQ(offset(), home) << "pulling an item out does not scroll";
    EXPECT_EQ(clicks, (std::vector<int>{2}));
  }
}

TEST_F(ListViewTest, ATouchOffTheItemsPullsOutNoItemNotEvenTheLastOneTouched) {
  start();
  fill(smallIcons(3));  // 300 of the 800 high area: empty below
  // The tap makes icon 1 the current icon. The next touch must clear that, or the sideways move
  // would pull out an item the finger is not on.
  tap(centreOf(1));
  const engine::Vec2 empty{580, 300};
  down(empty);
  EXPECT_EQ(passedThrough, 0) << "the table takes it";
  EXPECT_EQ(list->getCurrentIcon(), nullptr);
  // 200 units sideways is far past the limit of 60, so it is the missing item that prevents the
  // drag.
  move(empty + engine::Vec2(-200, 0));
  EXPECT_FALSE(list->getIsDragging());
  EXPECT_EQ(copy(), nullptr);
  up(empty + engine::Vec2(-200, 0));
  EXPECT_EQ(clicks, (std::vector<int>{1}));
}

TEST_F(ListViewTest, AFingerMovingAlongTheListScrollsItWithoutChoosing) {
  start();
  fill(smallIcons(12));  // 1200 long in an 800 view
  const engine::Vec2 start = offset();
  EXPECT_EQ(start, list->getListMinContentOffset()) << "the list opens at its start";
  const engine::Vec2 from = centreOf(3);
  down(from);
  // Ten steps add up to 200 up and 40 to the left. The sideways part stays under 60, so the touch
  // remains a scroll, and 200 is within the range of 1200 - 800 = 400.
  for (int i = 1; i <= 10; ++i) {
    game->advance(1.0f / 60);
    move(from + engine::Vec2(-4.0f * i, 20.0f * i));  // up, and a little sideways
  }
  EXPECT_FLOAT_EQ(offset().y - start.y, 200);
  EXPECT_FALSE(list->getIsDragging());
  up(from + engine::Vec2(-40, 200));
  // The list runs on after the release, and the last tap depends on it. After 200 units the
  // twelfth icon is centred on y = -38, still below the area's bottom at 112; at the end of the
  // range it is at 162.
  game->advance(2.0f);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(copy(), nullptr);

  // An item that cannot be pulled out is scrolled past and tapped as any other.
  icon(12)->setIconNum(-12);
  tap(centreOf(12));
  EXPECT_EQ(clicks, (std::vector<int>{-12}));
}

TEST_F(ListViewTest, OpeningRunsTheListFromItsEndBackToItsStart) {
  start();
  fill(smallIcons(12));
  engine::TableView* table = list->getTableView();
  list->onRunEndSlideStart();
  EXPECT_EQ(offset(), table->maxContainerOffset()) << "the end: the last items";
  // The table builds cells for what is in view, so finding the cell with index 11, the twelfth,
  // shows that the jump to the end took effect without a frame passing.
  EXPECT_NE(table->cellAtIndex(11), nullptr);
  game->advance(0.25f);
  EXPECT_GT(offset().y, table->minContainerOffset().y);
  EXPECT_LT(offset().y, table->maxContainerOffset().y);
  game->advance(0.3f);
  EXPECT_EQ(offset(), table->minContainerOffset());
  EXPECT_NE(table->cellAtIndex(0), nullptr);
}

TEST_F(ListViewTest, TheListSlidesOutPastItsEdgeAndBackHome) {
  struct Case {
    LIST_DIRECTION direction;
    engine::Size window;
    // A vertical list leaves to the right by the strip's width on screen, 200 x 1.25 = 250 in the
    // taller window; a horizontal one leaves downwards by the strip's height.
    engine::Vec2 away;  // from home
  };
  const Case cases[] = {
      {LIST_VERTICAL, {680, 1024}, {200, 0}},
      {LIST_VERTICAL, {720, 1280}, {250, 0}},  // the strip's width × the layout's scale
      {LIST_HORIZONTAL, {680, 1024}, {0, -1024}},
  };
  for (const Case& c : cases) {
    start(c.window);
    fill(smallIcons(3), c.direction);
    engine::Node* ui = list->getUINode();
    const engine::Vec2 home = ui->getPosition();
    list->onListVisible(false);
    game->advance(0.09f);
    EXPECT_EQ(ui->getPosition(), home) << "a short wait first";
    EXPECT_TRUE(list->isVisible());
    game->advance(0.53f);
    EXPECT_EQ(ui->getPosition(), home + c.away) << c.direction;
    EXPECT_FALSE(list->isVisible());
    // The point is on the strip's home position, where a shown list would have taken the tap.
    tap(home + engine::Vec2(100, 500));
    EXPECT_EQ(passedThrough, 1) << "a hidden list takes no touch";

    list->onListVisible(true);
    EXPECT_TRUE(list->isVisible()) << "shown at once";
    game->advance(0.52f);
    EXPECT_EQ(ui->getPosition(), home);

    // Shown again while sliding out: the slide stops and the list goes home, visible.
    list->onListVisible(false);
    game->advance(0.3f);
    list->onListVisible(true);
    // With the 0.3 s before, 0.9 s have passed since the hiding began, more than the 0.62 s it
    // took above. A slide left running would have hidden the list by now.
    game->advance(0.6f);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(ui->getPosition(), home);
  }
}

TEST_F(ListViewTest, NewIconsReplaceTheTableAndTheOldIconsLoseTheListsReference) {
  start();
  fill(smallIcons(3));
  engine::RefPtr<MivoListIconView> old(icon(1));
  engine::TableView* oldTable = list->getTableView();
  // The tap makes icon 1 the current icon, so the list has one more place from which the old icon
  // must be dropped.
  tap(centreOf(1));
  ASSERT_EQ(list->getCurrentIcon(), old.get());

  fill({kBig, kBig});
  game->advance(1.0f / 60);  // the old table goes at the end of the frame
  // The old pointer is compared, not followed, since its table is gone by now.
  EXPECT_NE(list->getTableView(), oldTable);
  // One child means that the old table has left the area and did not stay under the new one.
  EXPECT_EQ(list->getUINode()->getChildByName("quyu")->getChildrenCount(), 1u);
  EXPECT_EQ(list->getIcons().size(), 2u);
  EXPECT_EQ(list->getCurrentIcon(), nullptr);
  EXPECT_EQ(old->referenceCount(), 1u) << "only this test holds the old icon now";
  tap(centreOf(2));
  // The new icons are numbered from 1 again, so the 2 comes from the second list.
  EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
}

TEST_F(ListViewTest, OnlyAListInTheSceneRoutesTouches) {
  start();
  fill(smallIcons(3));
  // Leaving the scene drops the parent's reference; this one keeps the list alive so that it can
  // be added again.
  engine::RefPtr<ProbeList> kept(list);
  const engine::Vec2 at = centreOf(1);
  list->removeFromParent();
  tap(at);
  EXPECT_EQ(passedThrough, 1);
  EXPECT_TRUE(clicks.empty());

  scene->addChild(list);
  tap(at);
  // A second listener left from the first entry would have recorded the same tap twice.
  EXPECT_EQ(clicks, (std::vector<int>{1})) << "one router, however often it entered";
  EXPECT_EQ(passedThrough, 1);
}

TEST_F(ListViewTest, ALayoutWithoutTheTableAreaGivesAListThatDoesNothing) {
  // The capture opens before start() so that a complaint is caught whether it comes while the
  // layout loads or when the icons are added. One line naming the area is expected for both steps
  // together.
  engine::LogCapture capture;
  start({680, 1024}, false);
  fill(smallIcons(2));
  EXPECT_EQ(capture.count("quyu"), 1);
  EXPECT_EQ(list->getTableView(), nullptr);
  // Without a table there is no cell size to give, so the icon's own size is returned, here 76.8 x
  // 76.8 and not the minimum of 100.
  EXPECT_EQ(list->getIconSize(0), icon(1)->getContentSize());
  EXPECT_EQ(list->getListMinContentOffset(), engine::Vec2());
  list->onListVisible(false);
  game->advance(1.0f);
  // Hiding has no effect on such a list, even long after a slide would have ended. It stays
  // visible, yet the tap on its strip passes through.
  EXPECT_TRUE(list->isVisible());
  tap({580, 500});
  EXPECT_EQ(passedThrough, 1);
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
