// SPDX-License-Identifier: MIT
#include "game/toolkit/drop_view.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/scene/motion_streak.h"
#include "engine/scene/sprite.h"
#include "game/toolkit/tool_panel_fixture.h"

namespace {

// A plain drop view over the probe layout.
class Lifter : public MivoDropView {
 public:
  static Lifter* create() { return createView<Lifter>(); }
  void onRun() override { loadProbeLayout(this); }
};

// The tests drive the view by calling its drop methods with one hand-made touch, so no input
// dispatcher takes part. The touch must be moved first, because the view is handed the touch and
// not a point.
class DropViewTest : public ToolPanelTest<Lifter> {
 protected:
  engine::Node* sponge() const { return tool("tool1/sponge"); }
  // Found by position: the shadow has to stay the first child of "tool1" in the layout.
  engine::Node* spongeShadow() const { return tool("tool1")->getChildren().front(); }
  MivoEffectLayer* layer() const { return MivoEffectLayer::getInstance(); }
  int streaksOnLayer() const {
    int n = 0;
    for (engine::Node* child : layer()->getChildren()) {
      n += dynamic_cast<engine::MotionStreak*>(child) != nullptr;
    }
    return n;
  }
  // Lifts the sponge under a finger at `at`.
  void lift(engine::Vec2 at, const std::string& file = "", bool visible = false,
            bool streak = false) {
    // The order matters: onDropBegin lifts whatever setDropNode named before it, and with no node
    // set it just logs. With the default arguments the node is hidden, its own picture floats and
    // there is no streak.
    finger.moveTo(at);
    panel->setDropNode(sponge());
    panel->onDropBegin(&finger, file, visible, streak);
  }

  engine::Touch finger{0, {100, 100}};
};

TEST_F(DropViewTest, AStreakTrailsTheCopyAndGoesWhenTheDropEnds) {
  start({720, 1280});
  lift({150, 200}, "", false, true);
  engine::MotionStreak* streak = panel->getStreak();
  ASSERT_NE(streak, nullptr);
  EXPECT_EQ(streak->getParent(), layer());
  EXPECT_EQ(streak->getTexture(), engine::Sprite::create("common/streak.png")->getTexture());
  EXPECT_EQ(streak->getPosition(), (engine::Vec2{150, 200}));
  // The copy is enlarged by the window's width over 680, so here by about 1.059.
  EXPECT_FLOAT_EQ(panel->getDropingView()->getScale(), 720.0f / 680);

  finger.moveTo({300, 500});
  panel->onDropMove(&finger);
  EXPECT_EQ(panel->getDropingView()->getPosition(), (engine::Vec2{300, 500}));
  EXPECT_EQ(streak->getPosition(), (engine::Vec2{300, 500}));
  // The trail gathers its points as time passes, so the move alone is not enough to check it.
  game->advance(0.1f);
  EXPECT_GT(streak->getPointCount(), 0u);

  // A new lift replaces the streak; the end removes it at once, the copy after its flight.
  lift({310, 510}, "", false, true);
  EXPECT_EQ(streaksOnLayer(), 1);
  panel->onDropEnd(&finger);
  EXPECT_EQ(panel->getStreak(), nullptr);
  EXPECT_EQ(streaksOnLayer(), 0);
  lift({100, 100});
  EXPECT_EQ(panel->getStreak(), nullptr) << "no streak unless asked";
}

TEST_F(DropViewTest, ANamedPictureFloatsInPlaceOfTheNodesOwn) {
  start();
  lift({100, 100}, "common/page_c.png", true);
  // Textures are compared by address, which relies on two sprites of the same picture sharing one
  // texture.
  EXPECT_EQ(panel->getDropingView()->getTexture(),
            engine::Sprite::create("common/page_c.png")->getTexture());
  EXPECT_TRUE(sponge()->isVisible()) << "lifted visible";
  EXPECT_TRUE(spongeShadow()->isVisible()) << "shadows hide only with the node";
}

TEST_F(DropViewTest, RemovingTheCopyShowsHidesOrLeavesTheLiftedNode) {
  struct Case {
    // `visible` and `moveBack` are passed to onRemoveDropView; `nodeShown` is what both the node
    // and its shadow must show once the copy is gone.
    DROP_NODE_VISIBLE visible;
    bool moveBack;
    bool nodeShown;
  };
  const Case cases[] = {
      {DROP_NODE_SHOW, false, true},
      {DROP_NODE_HIDE, false, false},
      {static_cast<DROP_NODE_VISIBLE>(0), false, false},  // left as lifted
      {DROP_NODE_SHOW, true, true},
  };
  for (const Case& c : cases) {
    start();
    lift({400, 600});
    panel->onRemoveDropView(c.visible, c.moveBack);
    // With moveBack the copy outlives the call and the node stays hidden until the flight is over,
    // within 0.55 s. Without it everything below holds at once, with no time passing.
    if (c.moveBack) {
      EXPECT_NE(copy(), nullptr) << "still flying";
      EXPECT_FALSE(sponge()->isVisible());
      game->advance(0.55f);
    }
    EXPECT_EQ(copy(), nullptr) << c.visible;
    EXPECT_EQ(panel->getDropingView(), nullptr) << c.visible;
    EXPECT_EQ(panel->getDropNode(), nullptr) << c.visible;
    EXPECT_EQ(sponge()->isVisible(), c.nodeShown) << c.visible;
    EXPECT_EQ(spongeShadow()->isVisible(), c.nodeShown) << c.visible;
  }
}

TEST_F(DropViewTest, AFlightEndsSafelyWhenTheViewOrTheCopyIsGone) {
  engine::LogCapture capture;
  start();
  // The view leaves the scene during the flight: the flight still ends, on a live view.
  engine::RefPtr<engine::Node> lifted(sponge());
  lift({400, 600});
  panel->onDropEnd(&finger);
  panel->removeFromParent();
  // The test holds no reference to the view, so the pointer must not be used once the scene has
  // let go of it. The node is read later through its own RefPtr.
  panel = nullptr;
  game->advance(0.6f);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_TRUE(lifted->isVisible());

  // A screen switch empties the effect layer during the flight; the next drag works.
  start();
  lift({400, 600});
  panel->onDropEnd(&finger);
  layer()->removeAllChildren();
  game->advance(0.6f);
  lift({400, 600});
  panel->onDropEnd(&finger);
  game->advance(0.6f);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_TRUE(sponge()->isVisible());

  // Its copy gone with the layer, a lifted node is shown at once.
  lift({400, 600});
  // This time the copy disappears before the drop ends, so there is no flight to wait for and the
  // checks follow without advancing the clock.
  layer()->removeAllChildren();
  panel->onDropEnd(&finger);
  EXPECT_TRUE(sponge()->isVisible());
  EXPECT_EQ(panel->getDropingView(), nullptr);
  EXPECT_TRUE(capture.lines().empty());  // a copy already gone is no second removal
}

TEST_F(DropViewTest, ASecondLiftDuringTheFirstFlightKeepsItsOwnCopyAndNode) {
  start();
  lift({400, 600});
  // The first copy is still flying when the second is made, so the two addresses are bound to
  // differ if the view really made a new one.
  engine::Node* first = copy();
  panel->onDropEnd(&finger);
  engine::Node* brush = tool("tool1/brush");
  panel->setDropNode(brush);
  panel->onDropBegin(&finger, "", false, false);
  engine::Sprite* second = panel->getDropingView();
  ASSERT_NE(second, first);
  // The first flight ends here, in the middle of the second drag. It may show the sponge, but must
  // leave the view's current copy and node alone, as they belong to the brush by now.
  game->advance(0.6f);
  EXPECT_EQ(second->getParent(), layer());
  EXPECT_EQ(panel->getDropingView(), second);
  EXPECT_EQ(panel->getDropNode(), brush);
  EXPECT_TRUE(sponge()->isVisible());
  EXPECT_FALSE(brush->isVisible());
}

TEST_F(DropViewTest, TheSameNodeLiftedAgainDuringItsFlightStaysWithTheNewDrag) {
  start();
  lift({400, 600});
  panel->onDropEnd(&finger);
  EXPECT_TRUE(panel->isFlyingHome(sponge()));
  // During the flight no child of the layer is called "drop_view", although the copy is still
  // there.
  EXPECT_EQ(layer()->getChildByName("drop_view"), nullptr) << "new touches are not blocked";
  lift({300, 500});
  engine::Sprite* second = panel->getDropingView();
  // The first flight would normally show the sponge at its end. As the new drag holds the same
  // sponge, node and shadow have to stay hidden until that drag's own flight is over.
  game->advance(0.6f);
  EXPECT_FALSE(panel->isFlyingHome(sponge()));
  EXPECT_EQ(panel->getDropNode(), sponge());
  EXPECT_EQ(panel->getDropingView(), second);
  EXPECT_EQ(second->getParent(), layer());
  EXPECT_FALSE(sponge()->isVisible());
  EXPECT_FALSE(spongeShadow()->isVisible());

  panel->onDropEnd(&finger);
  game->advance(0.6f);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_EQ(panel->getDropNode(), nullptr);
  EXPECT_TRUE(sponge()->isVisible());
  EXPECT_TRUE(spongeShadow()->isVisible());
}

TEST_F(DropViewTest, NothingToLiftIsLoggedAndLaterCallsAreHarmless) {
  start();
  engine::LogCapture log;
  // No setDropNode came before, so there is no node to lift, and the streak asked for must not
  // appear either.
  panel->onDropBegin(&finger, "", false, true);
  EXPECT_EQ(log.count("nothing to lift"), 1);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_EQ(panel->getStreak(), nullptr);
  panel->onDropMove(&finger);
  panel->onDropEnd(&finger);
  panel->onRemoveDropView(DROP_NODE_HIDE, true);
  // The total is still the one line from the lift: a move, an end and a removal without a copy log
  // nothing.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
