// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_view.h"
#include "engine/services/settings.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/app_view.h"
#include "game/promotion/exit_view.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/promotion_lists.h"

namespace {

// Builds stem0 up to stem(count - 1), so numbered("p", 3) gives p0, p1, p2 and a count of 0 gives
// an empty list. Checks below that name p4 or n1 rely on the numbers starting at 0.
std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

// Answers the popular list with `count` applications; with 0, its only application is installed,
// so the list is loaded and empty.
void loadPopular(int count) {
  if (count == 0) {
    // An application's package is its name with "com." in front, as the market links in the tests
    // show. That is how this entry matches the name loaded on the next line and takes it out of
    // the list.
    MivoData::getInstance()->setAppList({"com.installed"});
    loadList("http_huobao_app", {"installed"});
    return;
  }
  loadList("http_huobao_app", numbered("p", count));
  deliverIcons("huobao_", numbered("p", count));
}

// Gives each test an empty running scene and a fixed random seed, plus helpers that load lists,
// open panels and reach panel nodes by path. Tests move the clock themselves with game.advance(),
// because most checks here are about when something appears.
class MoreGamesPanelTest : public GameTest {
 protected:
  void SetUp() override {
    scene = game.runEmptyScene();
    engine::Random::shared().seed(3);
  }

  // Both lists with every icon already downloaded.
  void loadWithIcons(int xin, int huobao) {
    loadList("http_xin_app", numbered("n", xin));
    loadList("http_huobao_app", numbered("p", huobao));
    deliverIcons("xin_", numbered("n", xin));
    deliverIcons("huobao_", numbered("p", huobao));
  }

  // Adds the panel without advancing the clock, so a test can look at the very first state. The
  // scene drops the panel once it has closed, so the returned pointer must not be used after that.
  AppView* open() {
    auto* panel = AppView::create();
    scene->addChild(panel);
    return panel;
  }

  // Opens a panel and closes it again, so the next one is a later panel of the run.
  void openAndCloseFirstPanel() {
    open();
    game.advance(0.6f);
    game.tapNode("app_view/*/close");
    game.advance(0.9f);
    // An ASSERT in a helper leaves only the helper: a calling test would still run on after a
    // failure here.
    ASSERT_EQ(scene->getChildByName("app_view"), nullptr);
    ASSERT_FALSE(AppManager::getInstance()->getisFirst());
  }

  engine::Node* part(const std::string& path) const {
    return game.find("app_view/*/*/root/" + path);
  }
  // Returns hidden slots too. namesOf() leaves hidden ones out, so tests wrap this in namesOf() to
  // count what the player sees and index it directly to look at a slot still waiting.
  std::vector<engine::Node*> xinSlots() const { return part("gundong/xin")->getChildren(); }
  std::vector<engine::Node*> rows() const { return part("gundong/gengduo")->getChildren(); }
  // A row is a layout whose slots hang under a child with the same name as the container of all
  // rows, hence the second "gengduo". at() throws for a row that has not been built yet instead of
  // reading past the end.
  std::vector<engine::Node*> rowSlots(size_t row) const {
    return rows().at(row)->getChildByName("gengduo")->getChildren();
  }
  engine::Node* spinner() const { return part("app_loading"); }

  engine::Scene* scene = nullptr;
};

// Rows are the popular count divided by four, rounded up: 5 applications give 2 rows with 1 slot
// shown in the last, 8 give 2 full rows, and 0 gives no row and no scrolling.
TEST_F(MoreGamesPanelTest, TheLowerSectionHasOneRowPerFourPopularApplicationsAndSizesTheScroll) {
  struct Case {
    int popular;
    int rows;
    bool scrolls;
    // Empty when no row is expected. It is read with front() only inside the check for rows > 0,
    // since front() on an empty vector is undefined.
    std::vector<size_t> shownInLastRow;
  };
  for (const Case& c : {Case{0, 0, false, {}}, Case{5, 2, true, {1}}, Case{8, 2, true, {4}}}) {
    // Each case runs in its own harness, so the clock to advance is that of `fresh`, not the
    // fixture's `game`; the local `scene` likewise hides the fixture's.
    GameHarness fresh;
    engine::Scene* scene = fresh.runEmptyScene();
    loadList("http_xin_app", {"n0"});
    deliverIcons("xin_", {"n0"});
    loadPopular(c.popular);
    auto* panel = AppView::create();
    scene->addChild(panel);
    // Long enough for the slow filling of a first panel to finish, so the layout below is the
    // final one.
    fresh.advance(3);
    engine::Node* content = panel->getUINode();
    engine::Node* gengduo = findNodeByPath(content, "gundong/gengduo");
    EXPECT_EQ(panel->cengNum, c.rows) << c.popular;
    ASSERT_EQ(gengduo->getChildrenCount(), static_cast<size_t>(c.rows)) << c.popular;
    // Each row takes 280 and y grows upwards, so the marker moves down with the rows: two rows put
    // it 560 below the container, none leaves it level with it.
    EXPECT_FLOAT_EQ(content->getChildByName("end")->getPositionY(),
                    gengduo->getPositionY() - 280.0f * static_cast<float>(c.rows));
    EXPECT_EQ(panel->isScrollEnabled, c.scrolls) << c.popular;
    if (c.rows > 0) {
      // Rows are tagged from 0, so the last of two has tag 1 and sits at -280.
      engine::Node* last = gengduo->getChildByTag(c.rows - 1);
      ASSERT_NE(last, nullptr);
      EXPECT_FLOAT_EQ(last->getPositionY(), -280.0f * static_cast<float>(c.rows - 1));
      EXPECT_EQ(namesOf(last->getChildByName("gengduo")->getChildren()).size(),
                c.shownInLastRow.front());
    }
    // The content ends 20 below the "end" marker and shows from its top.
    engine::ScrollView* scroll = panel->getScrollView();
    engine::Node* end = content->getChildByName("end");
    // The marker's position is relative to its own parent, so it goes through world space to
    // become comparable with the scroll container's coordinates.
    const engine::Vec2 endInContainer = scroll->getContainer()->convertToNodeSpace(
        end->getParent()->convertToWorldSpace(end->getPosition()));
    EXPECT_NEAR(endInContainer.y, 20, 0.01) << c.popular;
    // The minimum offset pushes the container as far down as it goes, which brings its upper edge
    // into view.
    EXPECT_EQ(scroll->getContentOffset(), scroll->minContainerOffset());
  }
}

TEST_F(MoreGamesPanelTest, ATapOpensTheTappedApplicationAndAMoveOfMoreThanTwentyOpensNothing) {
  loadWithIcons(2, 6);
  AppView* panel = open();
  game.advance(3);
  game.tapNode("app_view/*/*/root/gundong/xin/n1");
  game.tapNode("app_view/*/*/root/gundong/gengduo/*/gengduo/p1");
  EXPECT_EQ(openedLinks(game),
            (std::vector<std::string>{"market://details?id=com.n1", "market://details?id=com.p1"}));

  // The limit holds for each axis by itself: (21, 0) and (0, -21) each break it on one axis, while
  // (12, -15) stays within 20 on both and counts as a tap. That makes three links with the two
  // opened above.
  engine::ScrollView* scroll = panel->getScrollView();
  for (engine::Vec2 by :
       {engine::Vec2{21, 0}, engine::Vec2{0, -21}, engine::Vec2{-30, 30}, engine::Vec2{12, -15}}) {
    // Six popular applications make two rows, so this content scrolls and an earlier drag may have
    // moved it. The offset is put back before the icon's position is measured, or the next drag
    // would start in the wrong place.
    scroll->setContentOffset(scroll->minContainerOffset());
    const engine::Vec2 at = worldCentreOf(part("gundong/xin/n0"));
    game.drag(at, at + by, 0.2f, 4);
    game.advance(1);
  }
  EXPECT_EQ(openedLinks(game).size(), 3u) << "only the move within 20 on both axes is a tap";
  EXPECT_EQ(openedLinks(game).back(), "market://details?id=com.n0");
}

TEST_F(MoreGamesPanelTest, FingerMovesScrollOnlyContentTallerThanTheScreenButTapsWorkInBoth) {
  // With 0 the content fits the screen. With 20 there are five rows, 1400 high together, which is
  // more than the screen holds.
  for (int popular : {0, 20}) {
    GameHarness fresh;
    engine::Scene* scene = fresh.runEmptyScene();
    loadList("http_xin_app", {"n0"});
    deliverIcons("xin_", {"n0"});
    loadPopular(popular);
    auto* panel = AppView::create();
    scene->addChild(panel);
    fresh.advance(4);
    engine::ScrollView* scroll = panel->getScrollView();
    const engine::Vec2 before = scroll->getContentOffset();
    fresh.drag({360, 300}, {360, 900}, 0.3f, 10);
    // Leaves time for any movement after the finger lifts to settle, so the comparison sees the
    // resting offset.
    fresh.advance(2);
    EXPECT_EQ(scroll->getContentOffset() != before, popular > 0) << popular << " popular";
    // The drag may have carried n0 off the screen; it must be back in view before it can be
    // tapped.
    scroll->setContentOffset(scroll->minContainerOffset());
    fresh.tapNode("app_view/*/*/root/gundong/xin/n0");
    EXPECT_EQ(openedLinks(fresh).size(), 1u) << popular << " popular";
  }
}

// The times add up from the tap on the button: squashed at 0.1 s, back to its size at 0.3 s when
// the slide starts, still in the scene at 0.75 s and gone at 0.85 s.
TEST_F(MoreGamesPanelTest, ClosingSquashesTheButtonSlidesAwayAndEndsTheFirstPanelOfTheRun) {
  AppView* panel = open();
  game.advance(0.6f);
  engine::Node* close = game.find("app_view/*/close");
  // The button's own scale is taken as the base, so the check does not depend on it being 1.
  const float sx = close->getScaleX();
  game.tapNode("app_view/*/close");
  game.advance(0.1f);
  EXPECT_NEAR(close->getScaleX(), 1.1f * sx, 1e-3);
  game.advance(0.2f);
  EXPECT_NEAR(close->getScaleX(), sx, 1e-3);
  EXPECT_FALSE(panel->isTouchEnabled);
  EXPECT_NEAR(panel->getPositionX(), 0, 1e-3) << "waits 0.3 s before sliding";
  // Sliding away it still holds the touches: a second quick tap reaches nothing under it.
  int below = 0;
  auto* under = engine::EventListenerTouchOneByOne::create();
  // Claims whatever touch gets this far, since the count is above 0 after the increment. `below`
  // staying at 0 therefore means the panel kept the touch to itself.
  under->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below > 0; };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(under, 1);
  game.tapNode("app_view/*/close");
  EXPECT_EQ(below, 0);
  // The callback holds a reference to the local `below`, so the listener must be gone before this
  // test returns.
  engine::Runtime::instance().getEventDispatcher().removeEventListener(under);
  // The run's first-panel flag changes when the panel has left the scene, not when its button is
  // tapped.
  EXPECT_TRUE(AppManager::getInstance()->getisFirst());
  game.advance(0.45f);
  EXPECT_NE(scene->getChildByName("app_view"), nullptr);
  game.advance(0.1f);
  EXPECT_EQ(scene->getChildByName("app_view"), nullptr);
  EXPECT_FALSE(AppManager::getInstance()->getisFirst());
}

TEST_F(MoreGamesPanelTest, TheFirstPanelFillsSlowlyWithFadesAndLaterPanelsAtOnce) {
  loadWithIcons(3, 6);
  open();
  // Stops short of the 0.5 s start, so that the loop below can find the frame in which the first
  // slot appears.
  game.advance(0.45f);
  EXPECT_FALSE(spinner()->isVisible()) << "the first panel's spinner waits 0.5 s";
  EXPECT_TRUE(namesOf(xinSlots()).empty());
  int frames = 0;
  // The bound of 10 frames makes a filling that never starts fail the check below instead of
  // looping forever. From 0.45 s, three frames of 1/60 s reach 0.5 s, and the fourth is slack.
  while (namesOf(xinSlots()).empty() && frames < 10) {
    game.advance(1.0f / 60);
    ++frames;
  }
  EXPECT_LE(frames, 4) << "the filling starts at 0.5 s";
  ASSERT_EQ(namesOf(xinSlots()).size(), 1u);
  // A frame lasts about 0.017 s, longer than the 0.01 s between slots, yet just one slot is added
  // in it.
  game.advance(1.0f / 60);
  ASSERT_EQ(namesOf(xinSlots()).size(), 2u) << "one slot a frame, 0.01 s apart";
  engine::Node* icon = xinSlots().front()->getChildByName("kuang")->getChildren().front();
  EXPECT_LT(icon->getOpacity(), 255) << "fading in";
  game.advance(0.6f);
  EXPECT_EQ(icon->getOpacity(), 255);
  EXPECT_EQ(namesOf(xinSlots()).size(), 3u);
  EXPECT_EQ(rows().size(), 2u) << "the rows follow the upper section at once";
  game.tapNode("app_view/*/close");
  game.advance(0.9f);

  // A later panel: every loaded icon at once, without fading; the rows 0.33 s later, then
  // 0.08 s apart.
  AppView* later = open();
  // Nothing has advanced the clock since open(), so the whole upper section must already be filled
  // when the panel enters the scene.
  EXPECT_EQ(namesOf(xinSlots()).size(), 3u);
  EXPECT_EQ(xinSlots().front()->getChildByName("kuang")->getChildren().front()->getOpacity(), 255);
  EXPECT_TRUE(rows().empty());
  game.advance(0.32f);
  EXPECT_TRUE(rows().empty());
  game.advance(0.02f);
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(namesOf(rowSlots(0)).size(), 4u);
  game.advance(0.07f);
  EXPECT_EQ(rows().size(), 1u);
  game.advance(0.02f);
  ASSERT_EQ(rows().size(), 2u);
  // The first row takes p0 to p3, which leaves two for the second; its other two slots stay hidden
  // and namesOf() skips them.
  EXPECT_EQ(namesOf(rowSlots(1)), (std::vector<std::string>{"p4", "p5"}));
  // An index, not a count: with two rows built it stands at the second, 1.
  EXPECT_EQ(later->cengIndex, 1);
}

TEST(MoreGamesBadgeTest, BadgesFollowTheRunsRowOfTheTableAboveAndThePopularPositionsBelow) {
  // newRowIndex is drawn when the promotion manager is created: look for a seed giving each row.
  std::vector<bool> seen(AppView::newTable.size(), false);
  // Stops as soon as every row of the table has turned up, and gives up at seed 200 so that a row
  // that is never drawn cannot keep the test running.
  for (uint64_t seed = 1; seed < 200 && std::find(seen.begin(), seen.end(), false) != seen.end();
       ++seed) {
    GameHarness game;
    engine::Scene* scene = game.runEmptyScene();
    // The seed has to be set before the first getInstance() of this harness, because the row is
    // fixed from then on.
    engine::Random::shared().seed(seed);
    const int32_t row = AppManager::getInstance()->getNewRowIndex();
    // A row already checked is skipped before any list is loaded, which keeps the search over many
    // seeds cheap.
    if (seen.at(static_cast<size_t>(row))) continue;
    seen[static_cast<size_t>(row)] = true;
    loadList("http_xin_app", numbered("n", 12));
    loadList("http_huobao_app", numbered("p", 9));
    deliverIcons("xin_", numbered("n", 12));
    deliverIcons("huobao_", numbered("p", 9));
    // Holds a repeated position and two beyond the nine popular applications. The repeat must not
    // add a second badge, and 30 and 40 must be passed over without harm.
    AppManager::getInstance()->setBottomNew({0, 2, 2, 8, 30, 40});
    auto* panel = AppView::create();
    scene->addChild(panel);
    game.advance(3);

    std::vector<int32_t> badged;
    const auto xin = findNodeByPath(panel->getUINode(), "gundong/xin")->getChildren();
    for (size_t i = 0; i < xin.size(); ++i) {
      // A slot has two children of its own, the frame "kuang" and the label "name"; a third is the
      // badge.
      if (xin[i]->getChildrenCount() > 2) badged.push_back(static_cast<int32_t>(i));
    }
    std::vector<int32_t> expected;
    for (int32_t slot : AppView::newTable[static_cast<size_t>(row)]) {
      // Twelve applications fill slots 0 to 11, so larger entries of the table have no slot to
      // mark. The slots are scanned in rising order, so the table's rows must be in rising order
      // too for the lists to match.
      if (slot < 12) expected.push_back(slot);
    }
    EXPECT_EQ(badged, expected) << "row " << row;
    if (row == 3) {
      // One row is also written out, so that a change to the table itself shows up here and not
      // just a mismatch between table and panel.
      EXPECT_EQ(badged, (std::vector<int32_t>{1, 3, 5, 10}));
    }

    std::vector<std::string> badgedPopular;
    for (engine::Node* layout :
         findNodeByPath(panel->getUINode(), "gundong/gengduo")->getChildren()) {
      for (engine::Node* slot : layout->getChildByName("gengduo")->getChildren()) {
        if (slot->getChildrenCount() > 2) badgedPopular.push_back(slot->getName());
      }
    }
    // Positions count across the rows: p8 is the first slot of the third row, 2 * 4 + 0.
    EXPECT_EQ(badgedPopular, (std::vector<std::string>{"p0", "p2", "p8"}));
  }
  // Fails if the seeds did not reach all rows, in which case some rows went unchecked above.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 6);
}

TEST_F(MoreGamesPanelTest, ListsThatNeverLoadKeepTheSpinnerTurningAndClosingWorks) {
  AppView* panel = open();
  game.advance(5);
  ASSERT_NE(spinner(), nullptr);
  EXPECT_TRUE(spinner()->isVisible());
  EXPECT_GT(spinner()->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(namesOf(xinSlots()).empty());
  // With no list there is no row count to size the content by, so the layout stays open for as
  // long as the panel waits.
  EXPECT_TRUE(panel->isLayoutPending);
  // The top of the content shows while it waits.
  EXPECT_TRUE(game.find("app_view/*/*/root/title")->isVisible());
  EXPECT_GT(worldCentreOf(game.find("app_view/*/*/root/title")).y, 1000);
  EXPECT_LT(worldCentreOf(game.find("app_view/*/*/root/title")).y, 1280);

  game.tapNode("app_view/*/close");
  game.advance(0.9f);
  EXPECT_EQ(scene->getChildByName("app_view"), nullptr);
}

TEST_F(MoreGamesPanelTest, AnIconThatNeverArrivesHoldsItsSlotWithTheSpinnerAndTheRestWait) {
  openAndCloseFirstPanel();
  loadList("http_xin_app", numbered("n", 3));
  loadList("http_huobao_app", numbered("p", 4));
  // n2 has its icon while n1 does not: slots fill strictly in order, so n2 has to wait behind n1.
  deliverIcons("xin_", {"n0", "n2"});
  AppView* panel = open();
  game.advance(3);
  EXPECT_EQ(namesOf(xinSlots()), std::vector<std::string>{"n0"});
  EXPECT_EQ(xinSlots()[1]->getName(), "n1") << "named, but hidden until its icon comes";
  EXPECT_TRUE(spinner()->isVisible());
  // The spinner belongs to the content and the frame to its slot, so the frame's position is
  // converted through world space before the two are compared.
  EXPECT_EQ(spinner()->getPosition(),
            panel->getUINode()->convertToNodeSpace(xinSlots()[1]->convertToWorldSpace(
                xinSlots()[1]->getChildByName("kuang")->getPosition())));
  EXPECT_TRUE(rows().empty());
  // The slot has been retrying for seconds, yet the icon stands in the request list once.
  EXPECT_TRUE(std::count(AppManager::getInstance()->getIconRequests().begin(),
                         AppManager::getInstance()->getIconRequests().end(), "xin_n1") == 1);

  deliverIcon("xin_", "n1");
  game.advance(0.05f);
  // One arrival releases both slots, because the icon of n2 was already there.
  EXPECT_EQ(namesOf(xinSlots()).size(), 3u);
  EXPECT_FALSE(spinner()->isVisible());
  // No popular icon was ever delivered, so this also covers closing with the lower section
  // unfinished.
  game.tapNode("app_view/*/close");
  game.advance(0.9f);
  EXPECT_EQ(scene->getChildByName("app_view"), nullptr);
}

TEST_F(MoreGamesPanelTest, ALongNameShrinksToTwoLinesAndStaysSoWhileItsIconIsAwaited) {
  openAndCloseFirstPanel();
  const std::string longName = "The Very Long Name Of A Wonderful Game About Everything";
  loadList("http_xin_app", {longName});
  loadPopular(1);
  open();
  game.advance(0.5f);
  auto* label = dynamic_cast<engine::Label*>(xinSlots().front()->getChildByName("name"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), longName);
  // Measured while the icon is still missing: the name is set and shrunk before the wait, not
  // after it.
  const float size = label->getFontSize();
  EXPECT_LT(size, 20);
  EXPECT_LE(label->getContentSize().height, 2.4f * 20);
  deliverIcon("xin_", longName);
  game.advance(0.1f);
  // Shrinking again on each retry would make the text smaller the longer the icon took.
  EXPECT_EQ(label->getFontSize(), size) << "each retry keeps the size";
  EXPECT_TRUE(xinSlots().front()->isVisible());
}

TEST(MoreGamesPriorityTest, OverTheExitDialogThePanelTakesTouchesFirstAndTheBannerWaitsForBoth) {
  GameHarness game;
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  game.pressBack();
  game.advance(0.6f);
  game.tapNode("tuichu_view/di/more_apps");
  game.advance(0.6f);
  ASSERT_NE(scene->getChildByName("app_view"), nullptr);
  const int hidesBefore = game.shell().count("hideBanner");
  // The dialog and the panel each hide the banner; a lower bound leaves room for calls made
  // earlier in the launch.
  EXPECT_GE(hidesBefore, 2);

  // The tap goes to where the dialog's exit button is, which the panel covers.
  game.tapNode("tuichu_view/di/tuichu");
  EXPECT_EQ(game.shell().count("onExit"), 0) << "the panel above takes the touch";

  const int shows = game.shell().count("showBanner");
  game.tapNode("app_view/*/close");
  game.advance(0.9f);
  ASSERT_EQ(scene->getChildByName("app_view"), nullptr);
  EXPECT_EQ(game.shell().count("showBanner"), shows) << "the dialog is still open";
  game.tapNode("tuichu_view/di/close");
  game.advance(0.6f);
  // Counted from the value before the panel closed, so exactly one call may come, and it comes
  // from the last view to close.
  EXPECT_EQ(game.shell().count("showBanner"), shows + 1);
}

TEST_F(MoreGamesPanelTest, APanelOverAPanelTakesTouchesFirst) {
  // One application above and an empty list below are enough, since only the touch order matters
  // here.
  loadWithIcons(1, 0);
  open();
  game.advance(0.6f);
  auto* second = AppView::create();
  scene->addChild(second);
  game.advance(0.6f);
  // The lower panel's close button lies under the upper panel: the upper one takes the tap.
  game.tap(worldCentreOf(game.find("app_view/*/close")));
  game.advance(0.1f);
  // Touches go off as soon as the button is tapped, while the panel stays in the scene for more
  // than 0.75 s, so `second` is still valid here.
  EXPECT_FALSE(second->isTouchEnabled);
  // Both panels have the same name; the lookup returns the one added first, which is the lower
  // one. It must not have seen the tap.
  EXPECT_TRUE(dynamic_cast<AppView*>(scene->getChildByName("app_view"))->isTouchEnabled);
}

}  // namespace
