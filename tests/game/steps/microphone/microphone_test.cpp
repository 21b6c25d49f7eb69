// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/steps/microphone/make_microphone_list_view.h"
#include "game/steps/microphone/make_microphone_tool_view.h"
#include "game/steps/microphone/make_microphone_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// The microphone screen in a window of the design size, so layout units are window points.
class MicrophoneTest : public ::testing::Test {
 protected:
  // The strip of tools moves in steps of this window's width, so the stripX() values in the tests
  // are multiples of 680.
  MicrophoneTest() : game(GameHarness::Options{.window = {680, 1024}}) {}

  // The setting has to be in place before launch(), and the game has to be running before enter()
  // can change the scene. A fatal failure inside enter() makes gtest skip the test body, so tests
  // may use `screen` without checking it.
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    enter();
  }

  // Also called in the middle of a test to visit the screen anew. It fetches `screen` again each
  // time, so node pointers taken from an earlier visit should not be kept across it. The cast
  // gives null if some other screen is showing.
  void enter() {
    MivoScreenManager::getInstance()->changeScene(SCENE_MICROPHONE, false);
    screen = dynamic_cast<MakeMicrophoneView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(screen, nullptr);
    game.advance(1.0f / 60);
  }

  // The star stands for the node between the strip and the tool, so callers need not know which
  // group a tool sits in.
  engine::Node* tool(const std::string& name) const {
    return findNodeByPath(screen->getToolView()->getUINode(), "tool/*/" + name);
  }
  engine::Node* part(const std::string& path) const {
    return findNodeByPath(screen->getUINode(), path);
  }
  // Null while no tool is being carried; after a release it stays non-null until the flight back
  // is over.
  engine::Node* copy() const { return floatingCopy(); }
  // Reads the node two levels above the board tool. Each step forward takes it one window width to
  // the left: 0, -680, -1360, -2040, -2720.
  float stripX() const { return tool("dianluban")->getParent()->getParent()->getPositionX(); }
  bool nextShown() const { return game.find("MivoButtonLayer/next_menu/next")->isVisible(); }
  // A running count, so most tests note it first and compare the difference afterwards.
  int played(const std::string& file) const { return game.audio().count("playEffect", file); }

  // Began, moved and ended all use touch id 0, which makes them one finger's gesture; each down()
  // needs its up() before the next one.
  void down(engine::Vec2 at) { input().dispatchTouchBegan(0, at); }
  void move(engine::Vec2 at) { input().dispatchTouchMoved(0, at); }
  void up(engine::Vec2 at) { input().dispatchTouchEnded(0, at); }

  // Pulls the tool up out of the strip (lifting it when it may be taken) and holds it there.
  void lift(const std::string& name) {
    // The centre is read before the touch, since lifting hides the tool in the strip and puts a
    // floating copy in its place.
    const engine::Vec2 from = worldCentreOf(tool(name));
    down(from);
    move(from + engine::Vec2(0, 80));
  }
  // Lifts the tool, lets it go at `at` and waits until the copy has flown back.
  void drop(const std::string& name, engine::Vec2 at) {
    // Nothing here checks that the lift worked, so the same helper serves for a tool out of turn,
    // where the whole gesture must leave the screen unchanged.
    lift(name);
    move(at);
    up(at);
    game.advance(0.6f);
  }
  void dropOn(const std::string& name, const std::string& target) {
    drop(name, worldCentreOf(part(target)));
  }
  // Down and up at one point with no move between them make a tap. The wait of 0.25 s ends while
  // an active tool is still in its jump, which one test relies on.
  void tapTool(const std::string& name) {
    const engine::Vec2 at = worldCentreOf(tool(name));
    down(at);
    up(at);
    game.advance(0.25f);
  }
  // The board has to land first, because a component tool is not lifted before that. Afterwards
  // the strip stands at -1360.
  void placeBoardAndComponents() {
    dropOn("dianluban", "dianluda/dianluban");
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      dropOn("yuanjian" + n, "dianluda/yuanjian" + n);
    }
  }
  // Where the finger holds the iron so that its tip, 150 to the left, is on the component.
  engine::Vec2 ironOver(int component) const {
    // Component 1 is centred at x 200, so the finger goes to x 350 at the same height.
    return worldCentreOf(part("dianluda/yuanjian" + std::to_string(component))) +
           engine::Vec2(150, 0);
  }
  void solderAll() {
    // Needs the board and all five components in place. A single lift visits every joint; the
    // fifth starts the board shrinking while the finger is still down, and the final wait is long
    // enough for the small circuit to appear and the strip to move on.
    lift("dianhanbi");
    for (int i = 1; i <= 5; ++i) move(ironOver(i));
    up(ironOver(5));
    game.advance(0.6f);
  }
  // Each step makes the next tool active, so the order cannot be changed. It ends with the tilted
  // microphone, the list of heads and the next button showing.
  void buildToTheSwitch() {
    placeBoardAndComponents();
    solderAll();
    dropOn("huatongba", "huatong/huatongba");
    dropOn("huatongtou", "huatong/huatongtou");
    dropOn("huatongwei", "huatong/huatongwei");
    dropOn("huatongkaiguan", "huatong/kaiguan");
  }

  static engine::EventDispatcher& input() {
    return engine::Runtime::instance().getEventDispatcher();
  }

  GameHarness game;
  // Points at the main layer's current UI node and is not owned here; enter() sets it.
  MakeMicrophoneView* screen = nullptr;
};

TEST_F(MicrophoneTest, TheScreenStartsEmptyWithOnlyTheBoardToolActive) {
  EXPECT_FALSE(nextShown());
  EXPECT_FALSE(part("dress")->isVisible());
  EXPECT_FALSE(part("dianlu")->isVisible());
  for (const char* target :
       {"huatong/huatongba", "huatong/huatongtou", "huatong/huatongwei", "huatong/kaiguan",
        "dianluda/dianluban", "dianluda/yuanjian1", "dianluda/yuanjian5"}) {
    // A target's opacity doubles as its state: 1 is empty, 255 is filled, and a component goes to
    // 254 once soldered.
    EXPECT_EQ(part(target)->getOpacity(), 1) << target;
  }
  for (int i = 1; i <= 5; ++i)
    EXPECT_FALSE(part("dianluda/tishi" + std::to_string(i))->isVisible());
  EXPECT_FALSE(screen->getListView()->isVisible());

  EXPECT_EQ(stripX(), 0);
  EXPECT_EQ(tool("dianluban")->getOpacity(), 255);
  EXPECT_EQ(tool("dianluban")->getColor(), engine::Color3B::white());
  for (const char* other : {"yuanjian1", "dianhanbi", "huatongkaiguan", "huatongtoudress"}) {
    // Tools use the same trick: 255 is active, 254 is not, and an inactive tool is also tinted
    // grey. The two values look alike on screen, so the tint is what a player sees.
    EXPECT_EQ(tool(other)->getOpacity(), 254) << other;
    EXPECT_EQ(tool(other)->getColor(), engine::Color3B(110, 110, 110)) << other;
  }
  // Shadows keep their own look.
  EXPECT_EQ(tool("yingzi")->getOpacity(), 255);
  EXPECT_EQ(tool("yingzi")->getColor(), engine::Color3B::white());
}

TEST_F(MicrophoneTest, EveryVisitStartsWithTheFirstPartsOnTheMicrophone) {
  MivoData* data = MivoData::getInstance();
  // Numbers other than 1, so that the checks below can only pass if entering the screen resets
  // them.
  data->setHuaTongTou(5);
  data->setHuaTongBa(6);
  data->setHuaTongWei(7);
  enter();
  EXPECT_EQ(data->getHuaTongTou(), 1);
  EXPECT_EQ(data->getHuaTongBa(), 1);
  EXPECT_EQ(data->getHuaTongWei(), 1);
  for (const char* slot : {"dress/huatongtou", "dress/huatongba", "dress/huatongwei"}) {
    // Exactly one child means the part was put in once and not stacked on an older one.
    EXPECT_EQ(part(slot)->getChildrenCount(), 1u) << slot;
  }
  // Built without effects.
  EXPECT_EQ(particlesInEffectLayer(), 1);  // the sparkle at the board tool only
}

TEST_F(MicrophoneTest, AToolOutOfTurnIsNeitherLiftedNorTapped) {
  // The component is let go right on its own place, so only its turn, with the board still
  // missing, can be what stops it.
  drop("yuanjian1", worldCentreOf(part("dianluda/yuanjian1")));
  EXPECT_EQ(part("dianluda/yuanjian1")->getOpacity(), 1);
  EXPECT_EQ(stripX(), 0);

  const engine::Vec2 home = tool("yuanjian1")->getPosition();
  tapTool("yuanjian1");
  EXPECT_EQ(tool("yuanjian1")->getPosition(), home);
  tapTool("huatongtoudress");
  EXPECT_FALSE(screen->getListView()->isVisible());

  // The active tool tapped jumps in place, to show it must be dragged.
  const engine::Vec2 board = tool("dianluban")->getPosition();
  tapTool("dianluban");
  // At 0.25 s the tool is still above its place; 0.3 s later it must be back exactly where it was,
  // with no drift left by the jump.
  EXPECT_GT(tool("dianluban")->getPositionY(), board.y);
  game.advance(0.3f);
  EXPECT_EQ(tool("dianluban")->getPosition(), board);
}

TEST_F(MicrophoneTest, WhileLiftedAPartShowsItsHintAndLetGoOffItsTargetComesBack) {
  lift("dianluban");
  ASSERT_NE(copy(), nullptr);
  EXPECT_FALSE(tool("dianluban")->isVisible());
  engine::Sprite* hand = MivoEffectLayer::getInstance()->getClickHead();
  ASSERT_NE(hand, nullptr);
  // The hint hand sits at the target's position, not at the centre that the drops aim for.
  EXPECT_EQ(hand->getPosition(), worldPositionOf(part("dianluda/dianluban")));
  // Near the top left corner of the window, well above the board's upper edge at y 680.
  const engine::Vec2 off{20, 1000};
  move(off);
  up(off);
  EXPECT_EQ(MivoEffectLayer::getInstance()->getClickHead(), nullptr);
  game.advance(0.6f);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_TRUE(tool("dianluban")->isVisible());
  EXPECT_EQ(part("dianluda/dianluban")->getOpacity(), 1);

  // A component is carried at twice the strip's size and marks its place meanwhile.
  dropOn("dianluban", "dianluda/dianluban");
  lift("yuanjian1");
  ASSERT_NE(copy(), nullptr);
  EXPECT_FLOAT_EQ(copy()->getScaleX(), 2);
  EXPECT_TRUE(part("dianluda/tishi1")->isVisible());
  // The mark has to vanish with the release itself; no time is advanced before the check.
  up(off);
  EXPECT_FALSE(part("dianluda/tishi1")->isVisible());
}

// Component 1's box spans world x 136..264 round y 590; a component lands
// when the 100 x 100 square round the finger touches it, the board only under the finger.
TEST_F(MicrophoneTest, ComponentsNeedTheirSquareToTouchTheTargetTheBoardTheFinger) {
  // The rows run in order on one screen and build on each other: the second places the board,
  // without which the component of the last two could not be lifted.
  struct Case {
    const char* tool;
    const char* target;
    engine::Vec2 at;
    bool lands;
  };
  // Component 1 ends at x 264 and the square reaches 50 to each side. With the finger at 314.5 the
  // square starts at 264.5 and misses; at 314 it starts at 264 and touches. For the board, y 681
  // is one above its edge: a square would reach down to 631 and land, the finger alone does not.
  const Case cases[] = {
      {"dianluban", "dianluda/dianluban", {341, 681}, false},  // board y 360..680
      {"dianluban", "dianluda/dianluban", {559, 520}, true},
      {"yuanjian1", "dianluda/yuanjian1", {314.5f, 590}, false},
      {"yuanjian1", "dianluda/yuanjian1", {314, 590}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const int fangwuti = played("fangwuti.mp3");
    drop(c.tool, c.at);
    EXPECT_EQ(part(c.target)->getOpacity(), c.lands ? 255 : 1);
    EXPECT_EQ(played("fangwuti.mp3") - fangwuti, c.lands ? 1 : 0);
  }
  // Only the board has moved the strip; the first component leaves it where it is, with the next
  // component ready.
  EXPECT_EQ(stripX(), -680);
  EXPECT_EQ(tool("yuanjian2")->getOpacity(), 255);
}

TEST_F(MicrophoneTest, TheIronSoldersEachComponentOnceAndTheFifthShrinksTheBoard) {
  placeBoardAndComponents();
  EXPECT_EQ(stripX(), -1360);
  const int chimes = played("lingling.mp3");

  // Over component 1, off it, and over it again: one solder.
  lift("dianhanbi");
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(part("dianluda/tishi" + std::to_string(i))->isVisible());
  move(ironOver(1));
  // Moving 200 up takes the tip off the joint, so the move after it counts as a fresh arrival and
  // would solder again if the screen did not remember.
  move(ironOver(1) + engine::Vec2(0, 200));
  move(ironOver(1));
  EXPECT_EQ(part("dianluda/yuanjian1")->getOpacity(), 254);
  EXPECT_FALSE(part("dianluda/tishi1")->isVisible());
  EXPECT_EQ(played("lingling.mp3") - chimes, 1);
  // Letting go with four joints left sends the iron back but keeps the progress.
  up(ironOver(1));
  game.advance(0.6f);

  // Taken again, the iron marks only the components still to solder.
  lift("dianhanbi");
  EXPECT_FALSE(part("dianluda/tishi1")->isVisible());
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(part("dianluda/tishi" + std::to_string(i))->isVisible());
  // Stops one short of the end, so the state just before the last joint can be checked.
  for (int i = 2; i <= 4; ++i) move(ironOver(i));
  EXPECT_TRUE(copy()->isVisible());
  EXPECT_EQ(part("dianluda/yuanjian5")->getOpacity(), 255);
  move(ironOver(5));
  // The fifth: the iron leaves the finger, the board shrinks into the small circuit.
  EXPECT_FALSE(copy()->isVisible());
  // The strip waits for the shrinking to finish; it has moved to -2040 only when the small circuit
  // is shown.
  EXPECT_EQ(stripX(), -1360);
  game.advance(0.25f);
  EXPECT_NEAR(part("dianluda")->getScaleX(), 0.8f, 0.02f);
  game.advance(0.3f);
  EXPECT_FALSE(part("dianluda")->isVisible());
  EXPECT_TRUE(part("dianlu")->isVisible());
  EXPECT_EQ(stripX(), -2040);
  EXPECT_EQ(tool("huatongba")->getOpacity(), 255);
  EXPECT_EQ(tool("dianhanbi")->getOpacity(), 254);
  // The finger was down through the whole change, so its late release must still be handled and
  // leave no copy behind.
  up(ironOver(5));
  game.advance(0.6f);
  EXPECT_EQ(copy(), nullptr);
}

// Each joint, once soldered, shows a bright blob that stays and a puff of smoke that rises and
// goes, and hisses; passing over it again changes nothing.
TEST_F(MicrophoneTest, ASolderedJointShinesAndSmokesAndHisses) {
  placeBoardAndComponents();
  engine::Node* component = part("dianluda/yuanjian2");
  // A component may have children of its own, so the blob and the smoke are counted on top of
  // these.
  const size_t before = component->getChildrenCount();
  lift("dianhanbi");
  move(ironOver(2));
  EXPECT_EQ(played("hanjie.mp3"), 1);
  ASSERT_NE(component->getChildByName("hanxi"), nullptr);
  EXPECT_EQ(component->getChildrenCount(), before + 2) << "the blob and the smoke";
  move(ironOver(2) + engine::Vec2(0, 200));
  move(ironOver(2));
  EXPECT_EQ(played("hanjie.mp3"), 1);
  game.advance(1.0f);
  EXPECT_EQ(component->getChildrenCount(), before + 1) << "the smoke is gone, the blob stays";
  up(ironOver(2));
  game.advance(0.6f);
}

// The finished microphone sings a "la-la" when tapped and wobbles about its tilt.
TEST_F(MicrophoneTest, TappingTheFinishedMicrophoneSingsLaLa) {
  const engine::Vec2 head = worldCentreOf(part("dress/huatongtou")->getChildren()[0]);
  game.tap(head);
  EXPECT_EQ(played("lala.mp3"), 0) << "still being built";
  buildToTheSwitch();
  game.advance(0.6f);
  // Measured again, so that the tap lands where the head is once the microphone has been built and
  // tilted.
  const engine::Vec2 shownHead = worldCentreOf(part("dress/huatongtou")->getChildren()[0]);
  game.tap(shownHead);
  EXPECT_EQ(played("lala.mp3"), 1);
  game.advance(0.05f);
  EXPECT_NE(part("dress")->getRotation(), 45) << "wobbling";
  // By 0.45 s after the tap the wobble must have ended at the tilt of 45 degrees, not at zero.
  game.advance(0.4f);
  EXPECT_FLOAT_EQ(part("dress")->getRotation(), 45);
}

TEST_F(MicrophoneTest, ADropOnAPlacedTargetIsIgnored) {
  // Marks the target as filled by hand while the board tool is still the active one, a state that
  // normal play does not reach through a drop.
  part("dianluda/dianluban")->setOpacity(255);
  const int fangwuti = played("fangwuti.mp3");
  lift("dianluban");
  move(worldCentreOf(part("dianluda/dianluban")));
  up(worldCentreOf(part("dianluda/dianluban")));
  EXPECT_TRUE(copy()->isVisible());  // flies back
  game.advance(0.6f);
  EXPECT_EQ(played("fangwuti.mp3"), fangwuti);
  // A refused drop does not use up the turn: the tool stays active and the strip stays put.
  EXPECT_EQ(tool("dianluban")->getOpacity(), 255);
  EXPECT_EQ(stripX(), 0);
}

TEST_F(MicrophoneTest, TheSwitchRevealsTheTiltedMicrophoneItsHeadListAndTheNextButton) {
  // Built step by step instead of with buildToTheSwitch(), to check that nothing is revealed
  // before the last part.
  placeBoardAndComponents();
  solderAll();
  dropOn("huatongba", "huatong/huatongba");
  dropOn("huatongtou", "huatong/huatongtou");
  dropOn("huatongwei", "huatong/huatongwei");
  EXPECT_FALSE(nextShown());
  EXPECT_FALSE(part("dress")->isVisible());

  const int fangwuti = played("fangwuti.mp3");
  dropOn("huatongkaiguan", "huatong/kaiguan");
  // The switch plays the sound twice, where the board or a component plays it once.
  EXPECT_EQ(played("fangwuti.mp3") - fangwuti, 2);
  EXPECT_TRUE(nextShown());
  EXPECT_TRUE(part("dress")->isVisible());
  EXPECT_FALSE(part("huatong")->isVisible());
  EXPECT_FALSE(part("dianlu")->isVisible());
  EXPECT_FLOAT_EQ(part("dress")->getRotation(), 45);
  EXPECT_EQ(stripX(), -2720);
  for (const char* dress : {"huatongtoudress", "huatongbadress", "huatongweidress"}) {
    EXPECT_EQ(tool(dress)->getOpacity(), 255) << dress;
  }
  EXPECT_EQ(tool("huatongkaiguan")->getOpacity(), 254);

  MakeMicrophoneListView* list = screen->getListView();
  EXPECT_TRUE(list->isVisible());
  ASSERT_EQ(list->getIcons().size(), 8u);
  // Icons count from 0 and picture names from 1, so index 2 shows picture 3. The list of heads is
  // open without its tool having been tapped.
  EXPECT_EQ(list->getIcons()[2]->getFileName(), "4/2/huatongtou_ui3.png");
}

TEST_F(MicrophoneTest, APickRedrawsItsSlotAtOnceWithASparkleAndAChime) {
  buildToTheSwitch();
  game.advance(1);
  struct Case {
    const char* dressTool;
    const char* slot;
    const char* picture;
    // A pointer to the getter, so one loop can check a different field for each row.
    int (MivoData::*field)() const;
    // Never 1, the number each visit starts with, so a pick that did nothing would be noticed.
    int number;  // items 1 to 3 are in view
  };
  const Case cases[] = {
      {"huatongtoudress", "dress/huatongtou", "4/2/huatongtou_ui", &MivoData::getHuaTongTou, 2},
      {"huatongbadress", "dress/huatongba", "4/2/huatongba_ui", &MivoData::getHuaTongBa, 3},
      {"huatongweidress", "dress/huatongwei", "4/2/huatongdiduan_ui", &MivoData::getHuaTongWei, 2},
  };
  for (const Case& c : cases) {
    const int number = c.number;
    SCOPED_TRACE(c.slot);
    tapTool(c.dressTool);
    game.advance(1);
    MakeMicrophoneListView* list = screen->getListView();
    ASSERT_EQ(list->getIcons().size(), 8u);
    EXPECT_EQ(list->getIcons()[0]->getFileName(), std::string(c.picture) + "1.png");

    MivoListIconView* icon = list->getIcons()[static_cast<size_t>(number - 1)].get();
    // These counts are taken after the tool tap and its wait, so anything those add is not
    // mistaken for the effect of the pick.
    const int bursts = particlesInEffectLayer();
    const size_t layerChildren = MivoEffectLayer::getInstance()->getChildrenCount();
    const int chimes = played("lingling.mp3");
    game.tap(worldCentreOf(icon));
    EXPECT_EQ((MivoData::getInstance()->*c.field)(), number);
    // Still one child: the new part replaces the old one.
    ASSERT_EQ(part(c.slot)->getChildrenCount(), 1u);
    EXPECT_EQ(particlesInEffectLayer() - bursts, 1);
    // Nothing flies: the burst is all the effect layer gains.
    EXPECT_EQ(MivoEffectLayer::getInstance()->getChildrenCount(), layerChildren + 1);
    EXPECT_EQ(played("lingling.mp3") - chimes, 1);
  }
}

}  // namespace
