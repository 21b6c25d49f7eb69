// SPDX-License-Identifier: MIT
#include "game/toolkit/tool_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/interval_actions.h"
#include "engine/scene/sprite.h"
#include "game/toolkit/tool_panel_fixture.h"
#include "game/view/sound_manager.h"

namespace {

using Strings = std::vector<std::string>;

// A view under the panel that claims every touch the panel lets through.
class Floor : public MivoBaseView {
 public:
  static Floor* create() { return createView<Floor>(); }
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++began;
    return true;
  }
  // Grows for the whole test and is never reset, so a check compares it with a value read just
  // before the press.
  int began = 0;
};

class ToolViewTest : public ToolPanelTest<ProbePanel<ToolView>> {
 protected:
  // The shadows all carry one name, so the tag tells them apart: 1 goes with the sponge, 2 with
  // the brush. An unknown tag gives null, and the tests use the result without checking it.
  engine::Node* shadow(int tag) const {
    for (engine::Node* node : tool("tool1")->getChildren()) {
      if (node->getName() == "yingzi" && node->getTag() == tag) return node;
    }
    return nullptr;
  }
};

TEST_F(ToolViewTest, APressPicksTheTopmostToolUnderTheFingerPastShadowsAndDecoration) {
  start();
  // At z order -1 the floor lies under the panel and receives a touch only after the panel has
  // declined it. That makes its counter a witness for unclaimed presses.
  auto* floor = Floor::create();
  scene->addChild(floor, -1);
  // With the closed picture out of the way, the press at (100, 300) can reach "a_kai". Left
  // visible, it would be the topmost hit there.
  tool("tool1/a_guan")->setVisible(false);
  struct Case {
    engine::Vec2 at;
    const char* picked;  // null: the panel does not claim the touch
  };
  const Case cases[] = {
      {{100, 100}, "sponge"},  // its shadow lies under it
      {{300, 100}, "brush"},   // under a "noclick" decoration
      {{300, 70}, "brush"},    // the brush's lower edge, over its shadow
      {{300, 10}, nullptr},    // the brush's shadow alone
      {{500, 100}, nullptr},   // a shadow without a tool
      {{500, 300}, "bg"},      // claimed, never dragged nor clicked
      {{100, 300}, "a_kai"},   // the closed picture on top is hidden
      {{620, 600}, nullptr},   // nothing
  };
  for (const Case& c : cases) {
    const int fallen = floor->began;
    down(c.at);
    // Read between press and release, while the press is still pending. A null node becomes an
    // empty name in the comparison, which matches the rows whose expected pick is null.
    engine::Node* pressed = panel->getClickNode();
    EXPECT_EQ(pressed ? pressed->getName() : "", c.picked ? c.picked : "")
        << c.at.x << "," << c.at.y;
    // Claiming is checked apart from picking: a claimed press leaves the floor's count unchanged,
    // an unclaimed one raises it by exactly 1.
    EXPECT_EQ(floor->began - fallen, c.picked ? 0 : 1) << c.at.x << "," << c.at.y;
    up(c.at);
  }
}

TEST_F(ToolViewTest, APullLiftsAToolOnlyPastTheThresholdInThePanelsDirection) {
  struct Case {
    const char* what;
    TOOL_DROP_TYPE type;
    bool vertical;
    // Offset of a single move from the press point. The pull is signed and runs along one axis: up
    // by 60 or more normally, left by 60 or more when vertical. So (-300, 30) fails although the
    // finger travelled far.
    engine::Vec2 by;
    bool lifts;
  };
  const Case cases[] = {
      {"just short of the pull", TOOL_DROP_PULL, false, {0, 59.9f}, false},
      {"exactly the pull", TOOL_DROP_PULL, false, {0, 60}, true},
      {"far sideways", TOOL_DROP_PULL, false, {-300, 30}, false},
      {"far down", TOOL_DROP_PULL, false, {0, -90}, false},
      {"vertical, left by the pull", TOOL_DROP_PULL, true, {-60, 0}, true},
      {"vertical, up", TOOL_DROP_PULL, true, {0, 200}, false},
      {"vertical, right", TOOL_DROP_PULL, true, {200, 0}, false},
      {"free, the least move", TOOL_DROP_FREE, false, {1, -1}, true},
      {"tap only", static_cast<TOOL_DROP_TYPE>(0), false, {0, 300}, false},
  };
  for (const Case& c : cases) {
    // The expectations below are absolute, one sound and one exact list of calls, so each row
    // needs a fresh panel. Leftovers of the previous lift would fail the next row.
    start();
    panel->setDropType(c.type);
    panel->setIsVertical(c.vertical);
    const engine::Vec2 from{100, 100};
    down(from);
    move(from + c.by);
    // A lift reports the drag first and shuts the eye second. A move that falls short reports
    // nothing, not even a refused attempt.
    EXPECT_EQ(panel->calls, c.lifts ? (Strings{"began sponge", "eye shut"}) : Strings{}) << c.what;
    // Lifting turns the press into a drag and gives up the click node, so the later release has
    // nothing left to count as a tap.
    EXPECT_EQ(panel->getClickNode() == nullptr, c.lifts) << c.what;
    EXPECT_EQ(copy() != nullptr, c.lifts) << c.what;
    EXPECT_EQ(clickSounds(), c.lifts ? 1 : 0) << c.what;
  }
}

TEST_F(ToolViewTest, ThePullIsSixtyDesignUnitsOnTheWindow) {
  start({720, 1280});  // small scale 720 / 680: a pull of 63.53 points
  down({100, 100});
  // The pull is scaled by the window: 60 * 720 / 680 = 63.53. From y = 100 the tool lifts at about
  // 163.53, so 163.5 is just short and 163.6 is enough.
  move({100, 163.5f});
  EXPECT_EQ(copy(), nullptr);
  move({100, 163.6f});
  EXPECT_NE(copy(), nullptr);
}

TEST_F(ToolViewTest, ALiftedToolFollowsTheFingerAndFliesHomeWhenReleased) {
  start();
  engine::Node* sponge = tool("tool1/sponge");
  down({100, 100});
  move({100, 170});
  // What travels is a second sprite with the same texture. The original stays in its place,
  // hidden, and remains the drop node until the flight home is over.
  auto* lifted = dynamic_cast<engine::Sprite*>(copy());
  ASSERT_NE(lifted, nullptr);
  EXPECT_EQ(lifted->getTexture(), static_cast<engine::Sprite*>(sponge)->getTexture());
  EXPECT_EQ(lifted->getLocalZOrder(), 100);
  // The copy sits exactly on the finger; the distance between finger and tool centre at the press
  // is not kept.
  EXPECT_EQ(lifted->getPosition(), (engine::Vec2{100, 170}));
  EXPECT_FALSE(sponge->isVisible());
  EXPECT_FALSE(shadow(1)->isVisible());
  EXPECT_TRUE(shadow(2)->isVisible()) << "only the lifted tool's shadow hides";
  EXPECT_EQ(panel->getDropNode(), sponge);

  move({400, 600});
  move({420, 640});
  // Two moves, not three: the move that caused the lift is not counted as a drag move.
  EXPECT_EQ(panel->moves, 2);
  EXPECT_EQ(lifted->getPosition(), (engine::Vec2{420, 640}));

  up({420, 640});
  EXPECT_EQ(panel->calls, (Strings{"began sponge", "eye shut", "eye open", "ended"}));
  EXPECT_EQ(clickSounds(), 1) << "a drag is no tap";
  // The flight home takes about half a second. From x = 420 back to 100 the midpoint is (420 +
  // 100) / 2 = 260, and the further 0.3 s below runs past the end.
  game->advance(0.25f);
  EXPECT_NEAR(lifted->getPositionX(), 260, 8) << "half way home after 0.25 s";
  EXPECT_FALSE(sponge->isVisible());
  game->advance(0.3f);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_EQ(panel->getDropingView(), nullptr);
  EXPECT_EQ(panel->getDropNode(), nullptr);
  EXPECT_TRUE(sponge->isVisible());
  EXPECT_TRUE(shadow(1)->isVisible());

  // The panel takes the next press again.
  down({300, 100});
  EXPECT_EQ(panel->getClickNode(), tool("tool1/brush"));
}

TEST_F(ToolViewTest, APressEndingWithinFiftyPointsIsATap) {
  struct Case {
    // Start and end are weighed per axis, not by distance: (50, 50) is about 70.7 points away and
    // still a tap. An offset of 50.9 is cut to 50 and passes, 51 does not.
    engine::Vec2 at;  // where the press starts
    engine::Vec2 by;  // where it ends, relative
    bool tap;
  };
  const Case cases[] = {
      {{100, 100}, {0, 0}, true},          {{100, 100}, {50, 50}, true},
      {{100, 100}, {-50.9f, 50.9f}, true},  // whole points only
      {{100, 100}, {51, 0}, false},        {{100, 100}, {0, -51}, false},
      {{500, 300}, {0, 0}, false},  // "bg" is never clicked
  };
  for (const Case& c : cases) {
    // No row pulls upwards by 60, so a lift never hides the result: a row without a tap must leave
    // the call list empty.
    start();
    down(c.at);
    move(c.at + c.by);
    up(c.at + c.by);
    EXPECT_EQ(panel->calls, c.tap ? (Strings{"click sponge"}) : Strings{})
        << c.by.x << "," << c.by.y;
    EXPECT_EQ(clickSounds(), c.tap ? 1 : 0);
  }
}

TEST_F(ToolViewTest, ARefusedDragStaysAPressThatIsWeighedAgainAtEveryMove) {
  start();
  // The probe now answers no when asked to begin a drag. The question is still recorded as "began
  // sponge", but "eye shut" does not follow because nothing was lifted.
  panel->allowDrag = false;
  down({100, 100});
  move({100, 180});
  move({100, 200});
  move({100, 120});  // back under the pull: not asked
  // Two entries for three moves: 80 and 100 points up were asked about, 20 points up was not.
  EXPECT_EQ(panel->calls, (Strings{"began sponge", "began sponge"}));
  EXPECT_EQ(copy(), nullptr);
  panel->allowDrag = true;
  move({100, 161});
  EXPECT_NE(copy(), nullptr) << "allowed now, the same press lifts";
  up({100, 161});
  // Long enough for the copy to fly home, so that the next press starts with no drag pending.
  game->advance(0.6f);

  panel->allowDrag = false;
  panel->calls.clear();
  down({100, 100});
  move({100, 200});
  up({110, 130});  // the finger came back: still a tap
  // Only the release point decides about the tap. It lies 10 and 30 points from the start, within
  // 50 on both axes, although the finger had been 100 points away in between.
  EXPECT_EQ(panel->calls, (Strings{"began sponge", "click sponge"}));
}

TEST_F(ToolViewTest, ToolsGoHomeAndAnimateInPlaceWithTheirShadowsHidden) {
  start();
  engine::Node* sponge = tool("tool1/sponge");
  engine::Node* brush = tool("tool1/brush");
  // An assertion that stops the test, because entries 1 and 11 are read next and a shorter list
  // would be indexed past its end.
  ASSERT_EQ(panel->getToolPositions().size(), 12u);
  EXPECT_EQ(panel->getToolPositions()[1].name, "sponge");
  EXPECT_EQ(panel->getToolPositions()[1].tag, 1);
  EXPECT_EQ(panel->getToolPositions()[11].position, (engine::Vec2{100, 100}));

  // Home again: place, visibility and no running action.
  sponge->setPosition(10, 10);
  sponge->setVisible(false);
  sponge->runAction(engine::MoveBy::create(5, {100, 0}));
  // Going home must also stop the running MoveBy. Otherwise the action would carry the tool away
  // again on the following frames.
  panel->onInitTool();
  EXPECT_EQ(sponge->getPosition(), (engine::Vec2{100, 100}));
  EXPECT_TRUE(sponge->isVisible());
  EXPECT_EQ(sponge->getNumberOfRunningActions(), 0u);

  // One jump: the shadow hides meanwhile.
  panel->setClickNode(sponge);
  // The jump works on the current click node, which is set by hand here so that no press is
  // needed. After 0.25 s the tool is near the top, and after 0.52 s it has landed.
  panel->onToolClickJump();
  game->advance(0.25f);
  EXPECT_GT(sponge->getPositionY(), 140);
  EXPECT_FALSE(shadow(1)->isVisible());
  EXPECT_TRUE(shadow(2)->isVisible());
  game->advance(0.27f);
  EXPECT_NEAR(sponge->getPositionY(), 100, 1e-3);
  EXPECT_TRUE(shadow(1)->isVisible());

  // A rise of 50 that stays; the shadow stays hidden.
  panel->setClickNode(brush);
  // Unlike the jump, the rise ends at y = 100 + 50 = 150 and stays there, so the shadow has no
  // landing to reappear on.
  panel->onToolClickMove();
  game->advance(0.55f);
  EXPECT_EQ(brush->getPosition(), (engine::Vec2{300, 150}));
  EXPECT_FALSE(shadow(2)->isVisible());

  // Pointing at a tool: the others go home first, it jumps for ever.
  panel->onForeverJumpTool("sponge");
  EXPECT_EQ(brush->getPosition(), (engine::Vec2{300, 100}));
  EXPECT_TRUE(shadow(2)->isVisible());
  EXPECT_FALSE(shadow(1)->isVisible());
  // Jumps last 0.5 s, so 5.25 s is ten full jumps and a half: the tool is in the air. Another 0.25
  // s brings it to the ground, with one repeating action still running.
  game->advance(5.25f);
  EXPECT_GT(sponge->getPositionY(), 140);
  game->advance(0.25f);
  EXPECT_NEAR(sponge->getPositionY(), 100, 0.5f);
  EXPECT_EQ(sponge->getNumberOfRunningActions(), 1u);

  // An unknown name still sends every tool home first, which ends the sponge's endless jump; then
  // there is nothing to start.
  panel->onForeverJumpTool("no such tool");
  EXPECT_EQ(sponge->getNumberOfRunningActions(), 0u);
  panel->setClickNode(nullptr);
  // With no click node both calls only have to return; nothing is asserted after them.
  panel->onToolClickJump();
  panel->onToolClickMove();
}

TEST_F(ToolViewTest, TappingABoxOpensItAndClosesTheOthers) {
  start();
  struct Step {
    const char* tapped;  // null: every box shown closed
    bool aOpen, bOpen;
    Strings calls;
  };
  const Step steps[] = {
      {nullptr, false, false, {}},
      {"a_guan", true, false, {"open a"}},
      {"b_guan", false, true, {"close a", "open b"}},
      {"b_guan", false, true, {"open b"}},  // tapped again: it stays open
      {"b_kai", false, false, {"close b"}},
      {"a_kai", false, false, {}},  // a hidden open picture: nothing to close
      {"sponge", false, false, {}},
  };
  // The panel is started once, so each step begins with the boxes as the previous step left them.
  // Reordering the rows changes the expected calls.
  for (const Step& s : steps) {
    panel->calls.clear();
    // Called directly rather than through a touch, which also allows "tapping" pictures that are
    // hidden at that moment, such as "b_guan" while box b is open.
    panel->onDecodeHeZiState(s.tapped ? tool(std::string("tool1/") + s.tapped) : nullptr);
    const char* what = s.tapped ? s.tapped : "none";
    EXPECT_EQ(tool("tool1/a_kai")->isVisible(), s.aOpen) << what;
    EXPECT_EQ(tool("tool1/a_guan")->isVisible(), !s.aOpen) << what;
    EXPECT_EQ(tool("tool1/b_kai")->isVisible(), s.bOpen) << what;
    EXPECT_EQ(tool("tool1/b_guan")->isVisible(), !s.bOpen) << what;
    EXPECT_EQ(panel->calls, s.calls) << what;
  }
}

TEST_F(ToolViewTest, APanelWithoutToolsClaimsNothing) {
  start();
  // Renaming the node after the start makes the lookup of "tool" fail. Pressing, going home and
  // closing the boxes must all cope with the missing parent.
  panel->getUINode()->getChildByName("tool")->setName("elsewhere");
  down({100, 100});
  EXPECT_EQ(panel->getClickNode(), nullptr);
  up({100, 100});
  panel->onInitTool();
  panel->onDecodeHeZiState(nullptr);
  EXPECT_TRUE(panel->calls.empty());
}

}  // namespace
