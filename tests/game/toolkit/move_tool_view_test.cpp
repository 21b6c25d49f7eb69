// SPDX-License-Identifier: MIT
#include "game/toolkit/move_tool_view.h"

#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "game/toolkit/tool_panel_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The probe panel that also notes every page change it is told of.
class PagedProbe : public ProbePanel<MoveToolView> {
 public:
  // Hides the inherited create(), which would build a plain ProbePanel without the page hook
  // below. The fixture calls Panel::create(), so this is the one it picks.
  static PagedProbe* create() { return createView<PagedProbe>(); }
  // Reads the page inside the hook, so the expected notes also require the current page to be
  // updated before the hook runs.
  void onDecodePage() override { calls.push_back("page " + std::to_string(getCurrentPage())); }
};

class MoveToolViewTest : public ToolPanelTest<PagedProbe> {
 protected:
  // The node that slides sideways under the panel: page n rests at x = (1 - n) * 680 design units,
  // so page 3 rests at -1360.
  engine::Node* pages() const { return panel->getUINode()->getChildByName("tool"); }

  // Shows `page` of three at rest, with no call noted.
  void restOn(int page) {
    panel->setMaxPage(3);
    panel->setCurrentPage(page);
    panel->setLastPage(page);
    panel->onInitPage(true);
    // Gives the pages time to come to rest, so that later positions are measured from a settled
    // page.
    game->advance(0.25f);
    panel->calls.clear();
  }

  // A negative `by` drags left, towards the next page. The finger lifts exactly where the second
  // move left it.
  void swipe(engine::Vec2 from, float by) {
    down(from);
    move(from + engine::Vec2(by / 2, 0));
    move(from + engine::Vec2(by, 0));
    up(from + engine::Vec2(by, 0));
  }
};

TEST_F(MoveToolViewTest, TheFirstShowingRunsThePagesPastAndDrawsOneDotAPage) {
  start({720, 1280});
  panel->setMaxPage(3);
  panel->onInitPage(false);
  // The run starts on the last page, (1 - 3) * 680, and passes the middle page at half a second.
  // The two advances add up to 1.05 s, just past its end.
  EXPECT_FLOAT_EQ(pages()->getPositionX(), -1360);
  game->advance(0.5f);
  EXPECT_NEAR(pages()->getPositionX(), -680, 1);
  game->advance(0.55f);
  EXPECT_FLOAT_EQ(pages()->getPositionX(), 0);
  EXPECT_TRUE(panel->calls.empty()) << "still page 1";

  engine::Node* dots = panel->getPageIndicator();
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->getParent(), panel);
  ASSERT_EQ(dots->getChildrenCount(), 3u);
  const float scale = 720.0f / 680;
  for (int i = 1; i <= 3; ++i) {
    auto* dot = static_cast<engine::Sprite*>(dots->getChildren()[i - 1]);
    const char* picture = i == 1 ? "common/page_c.png" : "common/page_n.png";
    EXPECT_EQ(dot->getTexture(), engine::Sprite::create(picture)->getTexture()) << i;
    const engine::Size size = dot->getContentSize();
    ASSERT_GT(size.width, 0);
    // Dots stand 1.5 scaled widths apart, and the row of three steps is centred in the window. A
    // picture 20 wide gives a step of 31.76 and a first dot at x = 312.35.
    const float step = 1.5f * size.width * scale;
    EXPECT_FLOAT_EQ(dot->getScale(), scale);
    EXPECT_NEAR(dot->getPositionX(), step * (i - 1) + (720 - step * 3) / 2, 1e-3) << i;
    EXPECT_NEAR(dot->getPositionY(), 0.75f * size.height * scale, 1e-3) << i;
  }

  // Redrawn, not added to.
  panel->onInitPage(true);
  // `dots` was fetched before the second call, so the indicator node itself must outlive a redraw.
  EXPECT_EQ(dots->getChildrenCount(), 3u);
}

TEST_F(MoveToolViewTest, ASwipeOfMoreThanASeventhOfTheWindowTurnsOnePageWithinTheEnds) {
  struct Case {
    int page;
    engine::Vec2 from;
    float by;  // a seventh of the 680-point window is 97.14
    int ends;
  };
  // Inside the panel's 420-high background but clear of the tools, so the press lands on no tool.
  const engine::Vec2 onBg{600, 380};
  const engine::Vec2 onSponge{100, 100};
  const Case cases[] = {
      {1, onBg, 300, 1},  // the first page has none to its left
      {1, onBg, -98, 2},  {1, onBg, -97, 1},      {2, onBg, 98, 1},
      {2, onBg, -300, 3}, {3, onBg, -300, 3},      // the last has none to its right
      {3, onBg, 300, 2},  {1, onSponge, -200, 2},  // a tool swiped sideways turns the page too
  };
  for (const Case& c : cases) {
    // A new game and panel for every case, so no page or note carries over.
    start();
    restOn(c.page);
    swipe(c.from, c.by);
    game->advance(0.25f);
    const std::string what = std::to_string(c.page) + " by " + std::to_string(c.by);
    EXPECT_EQ(panel->getCurrentPage(), c.ends) << what;
    EXPECT_EQ(panel->getLastPage(), c.ends) << what;
    EXPECT_FLOAT_EQ(pages()->getPositionX(), (1 - c.ends) * 680.0f) << what;
    // A swipe that ends on its own page must not call the hook. For the sponge case the exact
    // match also shows that the tool was neither lifted nor clicked.
    EXPECT_EQ(panel->calls,
              c.ends == c.page ? Strings{} : Strings{"page " + std::to_string(c.ends)})
        << what;
    auto* current =
        static_cast<engine::Sprite*>(panel->getPageIndicator()->getChildren()[c.ends - 1]);
    EXPECT_EQ(current->getTexture(), engine::Sprite::create("common/page_c.png")->getTexture());
  }
}

TEST_F(MoveToolViewTest, ThePagesFollowTheFingerInDesignUnits) {
  start({720, 1280});  // the panel is scaled by 720 / 680
  restOn(2);
  down({600, 400});
  EXPECT_EQ(panel->getClickNode(), panel->getUINode()->getChildByName("bg"));
  move({500, 420});
  // Window points are divided by the panel's scale: 100 points left is 94.44 units, giving
  // -774.44. The next position counts from the press at x = 600, not from this move.
  EXPECT_NEAR(pages()->getPositionX(), -100 * 680.0f / 720 - 680, 1e-3);
  move({650, 300});
  EXPECT_NEAR(pages()->getPositionX(), 50 * 680.0f / 720 - 680, 1e-3);
  up({650, 300});
  game->advance(0.25f);
  EXPECT_EQ(panel->getCurrentPage(), 2) << "50 points is short of a seventh of 720";
  EXPECT_FLOAT_EQ(pages()->getPositionX(), -680);
}

TEST_F(MoveToolViewTest, LiftingAToolHalfWaySwipedSnapsThePagesBack) {
  start();
  restOn(1);
  down({100, 100});
  move({-50, 100});
  EXPECT_FLOAT_EQ(pages()->getPositionX(), -150);
  move({-50, 170});  // up by 70: lifted
  EXPECT_EQ(panel->getClickNode(), nullptr);
  ASSERT_NE(copy(), nullptr);
  game->advance(0.1f);
  // Half of the 150 units is undone after 0.1 s, so the snap back takes about 0.2 s.
  EXPECT_NEAR(pages()->getPositionX(), -75, 1);
  move({-300, 300});  // the drag no longer moves the pages
  game->advance(0.11f);
  EXPECT_FLOAT_EQ(pages()->getPositionX(), 0);
  // Released 400 points left of the press, far beyond a seventh of the window, yet the page stays
  // because the drag now belongs to the tool.
  up({-300, 300});
  game->advance(0.25f);
  EXPECT_EQ(panel->getCurrentPage(), 1);
  EXPECT_EQ(panel->calls, (Strings{"began sponge", "eye shut", "eye open", "ended"}));
}

TEST_F(MoveToolViewTest, ASwipeDuringTheFirstShowingWinsOverItsRunPast) {
  start();
  panel->setMaxPage(3);
  panel->onInitPage(false);
  game->advance(0.3f);
  swipe({600, 380}, -200);
  // Longer than what is left of the one-second run, which would bring the pages back to 0 if it
  // were still going.
  game->advance(1.5f);
  EXPECT_EQ(panel->getCurrentPage(), 2);
  EXPECT_FLOAT_EQ(pages()->getPositionX(), -680);
}

TEST_F(MoveToolViewTest, APressBesideThePanelIsNotClaimed) {
  start();
  down({300, 700});  // above "bg"
  EXPECT_EQ(panel->getClickNode(), nullptr);
  up({300, 700});
  // With the background hidden, a point that it would otherwise cover is no longer claimed either.
  panel->getUINode()->getChildByName("bg")->setVisible(false);
  down({600, 380});
  EXPECT_EQ(panel->getClickNode(), nullptr);
  up({600, 380});
}

}  // namespace
