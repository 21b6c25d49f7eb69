// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/button_layer.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/steps/guitar/make_guitar_list_view.h"
#include "game/steps/guitar/make_guitar_tool_view.h"
#include "game/steps/guitar/make_guitar_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// The seven tools that build the guitar, listed in the order the steps use them. The strap test
// expects them all to be inactive once the guitar is finished.
const char* const kBuildTools[] = {"dao",    "shiyinqin", "qinqiao",  "qinbing",
                                   "qintou", "qinxian",   "qinbeidai"};
// The four tools that swap parts on the finished guitar. Unlike the build tools, which become
// active one after another, these turn active together when the strap is fitted.
const char* const kDecorationTools[] = {"qinbingdress", "qintoudress", "qintidress",
                                        "qinbeidaidress"};

// The guitar screen on a 720 x 1280 window, built by the scene switch after consent.
class GuitarTest : public GameTest {
 protected:
  // The consent flag is stored before launch(), so it is already set while the app starts. The
  // test body is skipped if the assertion inside open() fails here.
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    open();
  }
  // Switches to the guitar scene and fetches both view pointers again. A test may call it a second
  // time for a fresh build, but node pointers it took before that belong to the earlier screen and
  // must be looked up anew.
  void open() {
    MivoScreenManager::getInstance()->changeScene(SCENE_GUITAR, false);
    view = dynamic_cast<MakeGuitarView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    strip = view->getToolView();
    game.advance(1.0f / 60);
  }

  // Finds a node by its path below the screen's root. A step written as name:number picks among
  // children of the same name by tag, so "dian:2" is the dot tagged 2. Callers use the result
  // unchecked, so the path has to exist.
  engine::Node* part(const std::string& path) const {
    return findNodeByPath(view->getUINode(), path);
  }
  // The star stands for the level between "tool" and the button, so a test can name a tool without
  // knowing which group of the strip holds it.
  engine::Node* tool(const std::string& name) const {
    return findNodeByPath(strip->getUINode(), "tool/*/" + name);
  }
  static engine::Vec2 at(const engine::Node* node) { return worldCentreOf(node); }
  static float width() { return engine::Runtime::instance().getWinSize().width; }
  static engine::Node* copy() { return floatingCopy(); }
  // Counts the plays recorded so far, not those since the last check. Tests that care about one
  // action take the count before it and compare the difference.
  int sounds(const char* file) const { return game.audio().count("playEffect", file); }
  // Active means full opacity and no tint. A locked tool has opacity 254 and a grey tint, so the
  // missing single step of opacity is a flag rather than something a player would see. Visibility
  // is not looked at: a tool hidden while its copy flies home can still be active.
  bool isActive(const char* name) const {
    engine::Node* node = tool(name);
    return node->getOpacity() == 255 && node->getColor() == engine::Color3B::white();
  }

  // Pulls the tool up out of the strip to `to`, lets go and waits for the copy to fly home.
  void dragTool(const std::string& name, engine::Vec2 to) {
    // The tool's place is read at the moment of the drag, so this still works after the strip has
    // moved to another page. The 0.6 s afterwards cover the copy's flight home; at 0.3 s it is
    // still on its way.
    game.drag(at(tool(name)), to);
    game.advance(0.6f);
  }
  // Where the finger is when the knife's tip (the copy's lower left corner) is at `tip`.
  static engine::Vec2 knifeOver(engine::Vec2 tip) {
    // The offset of 43 by 43 is in layout units and has to be scaled to the screen. At a scale of
    // 720 / 680, for example, it becomes about 45.5 pixels to the right of and above the tip.
    const float s = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
    return tip + engine::Vec2(43, 43) * s;
  }
  // Looks the dot up on each call and aims the knife's tip, not the finger, at its centre. It does
  // not check that the dot counted, so tests also use it for dots that must be refused.
  void cutTo(int dot) {
    dragTool("dao", knifeOver(at(part("tixingxian/dian:" + std::to_string(dot)))));
  }
  // Traces the whole line, lets the cut run round the body and the off-cut lift.
  void cutOut() {
    // Dot 1 comes twice because the line has to be closed: the counter goes from 1 to 5 over these
    // four drags. The run round the body takes 2.4 s and the lift of the off-cut 0.5 s, so the
    // wait covers both with a little to spare.
    for (int dot : {1, 2, 3, 1}) cutTo(dot);
    game.advance(2.4f + 0.6f);
  }
  // Swipes level from the off-cut's centre; a negative dx goes left. The wait lets an accepted
  // flick finish its slide, so callers can check the resting place.
  void flickBy(float dx) {
    const engine::Vec2 from = at(part("muban2"));
    game.drag(from, from + engine::Vec2(dx, 0));
    game.advance(0.6f);
  }
  // The body with its neck on the bench, as after the bridge, at `step`.
  void startAt(GUITAR_STEP step) {
    // Swaps the two bodies by hand, since the steps that would have done it are skipped. Parts
    // belonging to the skipped steps stay unfitted, so a test should look only at what its own
    // step and the later ones change.
    part("qin")->setVisible(false);
    part("qin2")->setVisible(true);
    strip->setCurrentStep(step);
  }
  // Loads the winder with the strings tool, then swipes it by (dx, -dy).
  void windOnce(float dx, float dy) {
    // An opacity of 1 marks an empty winder, which is loaded first. After a swipe that was too
    // short the winder is still loaded, so the next call swipes again without another string.
    // Since y points up, a positive dy moves the finger down.
    engine::Node* winder = part("qin2/qinxianquan");
    if (winder->getOpacity() == 1) dragTool("qinxian", at(winder));
    game.drag(at(winder), at(winder) + engine::Vec2(dx, -dy));
    game.advance(0.1f);
  }
  // Hands back a copy of the child list, so the vector stays usable while strings are shown,
  // though the nodes still belong to the screen.
  std::vector<engine::Node*> strings() const { return part("qin2/qinxian")->getChildren(); }
  // Adds up the visibility flags, where true counts as 1. The strings exist from the start and are
  // merely hidden until they are wound.
  int shownStrings() const {
    int shown = 0;
    for (engine::Node* string : strings()) shown += string->isVisible();
    return shown;
  }

  // Both pointers are borrowed from the running scene and are set by open(). They must not be used
  // after a switch to another scene.
  MakeGuitarView* view = nullptr;
  MakeGuitarToolView* strip = nullptr;
};

// Checks the state that the later steps build on: what is hidden, what is merely faint, and which
// tool can be used.
TEST_F(GuitarTest, TheScreenStartsWithTheTemplateTheKnifeAndTheDefaultGuitar) {
  EXPECT_EQ(view->getUIBgNode()->getParent()->getName(), "MivoBgLayer");
  EXPECT_TRUE(part("tixingxian")->isVisible());
  for (const char* hidden : {"qin", "qin2", "dress", "muban2"}) {
    EXPECT_FALSE(part(hidden)->isVisible()) << hidden;
  }
  // The places for parts are visible nodes with an opacity of 1, not hidden ones. The same value
  // tells the other tests that a part is not fitted yet, and 255 tells them that it is.
  for (const char* target : {"qin/shiyinqi1", "qin/shiyinqi2", "qin/qinqiao", "qin2/qinbing",
                             "qin2/qintou", "qin2/qinxianquan", "qin2/qinbeidai"}) {
    EXPECT_EQ(part(target)->getOpacity(), 1) << target;
  }
  for (const char* mark : {"qin/shiyinqi1_tishi", "qin/qinqiao_tishi", "qin2/qinxian_tishi"}) {
    EXPECT_FALSE(part(mark)->isVisible()) << mark;
  }
  EXPECT_EQ(shownStrings(), 0);
  EXPECT_TRUE(isActive("dao"));
  // One tool from each of three later stages stands for the locked ones. Opacity and tint are
  // checked separately because isActive() needs both to be right.
  for (const char* name : {"shiyinqin", "qinbeidai", "qintidress"}) {
    EXPECT_EQ(tool(name)->getOpacity(), 254) << name;
    EXPECT_EQ(tool(name)->getColor(), (engine::Color3B{110, 110, 110})) << name;
  }
  // The list of parts and the button to go on belong to the finished guitar, so both must stay out
  // of sight while it is being built.
  EXPECT_FALSE(view->getListView()->isVisible());
  EXPECT_FALSE(MivoButtonLayer::getInstance()
                   ->getChildByName("next_menu")
                   ->getChildByName("next")
                   ->isVisible());
  // The finished guitar is drawn from the reset state: every part 8.
  MivoData* data = MivoData::getInstance();
  // The parts are numbered 1 to 8, so a sum of 32 over four parts means that each of them is 8.
  EXPECT_EQ(data->getQinBing() + data->getQinTou() + data->getQinTi() + data->getQinBeiDai(), 32);
  // Exactly one child per slot shows that the default picture was put in, and that it was not
  // stacked on another one.
  for (const char* slot : {"dress/qinbing", "dress/qintou", "dress/qinti", "dress/qinbeidai"}) {
    EXPECT_EQ(part(slot)->getChildrenCount(), 1u) << slot;
  }
}

// The counter holds the number of the dot wanted next, starting at 1. Dots touched out of turn
// leave it alone, and releasing the knife does not reset it.
TEST_F(GuitarTest, DotsAreReachedOnlyInOrderAndProgressOutlastsADrag) {
  // A reached dot swaps its picture. The comparison works on texture pointers because sprites made
  // from the same file share one texture.
  auto reached = [this](int dot) {
    return dynamic_cast<engine::Sprite*>(part("tixingxian/dian:" + std::to_string(dot)))
               ->getTexture() == engine::Sprite::create("5/1/lv1.png")->getTexture();
  };
  // Dot 2 is refused while dot 1 is wanted, so the counter stays at 1. Then dot 1 makes it 2, dot
  // 3 is refused, and dot 2 makes it 3.
  cutTo(2);
  EXPECT_EQ(strip->getCutCount(), 1);
  EXPECT_FALSE(reached(2));
  cutTo(1);
  cutTo(3);  // skips dot 2
  EXPECT_EQ(strip->getCutCount(), 2);
  cutTo(2);
  EXPECT_EQ(strip->getCutCount(), 3);
  EXPECT_TRUE(reached(1) && reached(2));
  // The segment between dots 1 and 2 is cut, the next dot pulses.
  auto* segment = dynamic_cast<engine::Sprite*>(part("tixingxian/xian:1"));
  EXPECT_EQ(segment->getTexture(), engine::Sprite::create("5/1/lvxian1.png")->getTexture());
  // Dot 3 is wanted next and is caught here in the large part of its pulse, while dot 2 must be
  // back at its normal size. The pulse depends on time, so changing the waits in the drag helper
  // can move this reading.
  EXPECT_GT(part("tixingxian/dian:3")->getScale(), 1.2f);
  EXPECT_EQ(part("tixingxian/dian:2")->getScale(), 1.0f);
  EXPECT_TRUE(part("tixingxian")->isVisible());
}

// A hidden knife can be picked up again: the strip must accept a new drag although its picture is
// away with an earlier copy. Several copies may be in flight at once, and all of them have to be
// cleaned up.
TEST_F(GuitarTest, AQuickRetryTakesTheKnifeWhileTheLastOneStillFliesHome) {
  // Each drag starts 0.3 s after the last one ended, before its copy has landed.
  for (int dot : {1, 2, 3}) {
    // Uses game.drag() directly, because dragTool() would wait until the copy has landed and so
    // remove the overlap this test needs.
    game.drag(at(tool("dao")), knifeOver(at(part("tixingxian/dian:" + std::to_string(dot)))));
    game.advance(0.3f);
    // After dots 1, 2 and 3 the counter reads 2, 3 and 4. Touching dot 1 once more closes the line
    // and makes it 5.
    EXPECT_EQ(strip->getCutCount(), dot + 1);
  }
  EXPECT_FALSE(tool("dao")->isVisible()) << "its copy is still on the way";
  game.drag(at(tool("dao")), knifeOver(at(part("tixingxian/dian:1"))));
  EXPECT_EQ(strip->getCutCount(), 5);
  game.advance(0.6f);
  EXPECT_EQ(copy(), nullptr) << "every copy landed and went";
  EXPECT_TRUE(tool("dao")->isVisible());
  // The closing touch began the cut, and 0.6 s have passed already, so this wait goes safely
  // beyond the 2.4 s the knife needs.
  game.advance(2.4f);
  EXPECT_FALSE(part("tixingxian")->isVisible());
  EXPECT_TRUE(part("muban2")->isVisible());
}

// Runs the whole cutting animation twice, with both ways of closing the line, and checks its
// stages in time order. The waits add up, so a changed duration in one place shifts every check
// after it.
TEST_F(GuitarTest, ClosingTheLineOnDotOneOrDotFourCutsTheBodyOut) {
  for (bool fourthDot : {false, true}) {
    SCOPED_TRACE(fourthDot);
    // Each pass needs an uncut template, so the scene is built again. In the second pass this also
    // drops everything the first one changed.
    open();
    if (fourthDot) {
      // A line of four dots: the fourth, put on dot 1's place, closes it as dot 1 would.
      engine::Sprite* dot = engine::Sprite::create("5/1/dian.png");
      // The lookup by name and tag finds the new dot as "dian:4", just like the dots that were
      // there from the start.
      dot->setName("dian");
      dot->setTag(4);
      dot->setPosition(part("tixingxian/dian:1")->getPosition());
      part("tixingxian")->addChild(dot);
    }
    for (int dot : {1, 2, 3}) cutTo(dot);
    const engine::Vec2 last =
        knifeOver(at(part(fourthDot ? "tixingxian/dian:4" : "tixingxian/dian:1")));
    // A plain drag without the usual wait leaves the cut at its very start, so that the knife's
    // first position can be checked.
    game.drag(at(tool("dao")), last);
    EXPECT_EQ(strip->getCutCount(), 5);
    // The knife under the finger hides; the cut goes on alone round the path markers.
    EXPECT_FALSE(copy()->isVisible());
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(MivoSoundManager::getInstance()->getLoopEffects().size(), 1u);
    EXPECT_EQ(MivoSoundManager::getInstance()->getLoopEffects()[0].name, "jiandao.mp3");
    // The moving knife is added behind the markers as one more child, so back() is the knife and
    // front() the marker it starts from.
    engine::Node* markers = part("tixingxian/movedian");
    engine::Node* knife = markers->getChildren().back();
    EXPECT_EQ(knife->getPosition(), markers->getChildren().front()->getPosition());
    // One leg between markers takes 0.3 s. With eight markers the full round takes 8 x 0.3 = 2.4
    // s, and after this first leg 2.1 s remain.
    game.advance(0.3f);
    EXPECT_EQ(knife->getPosition(), markers->getChildren()[1]->getPosition());

    // The extra frame lets the end of the cut take effect. After this the knife has left the
    // markers, so the pointer to it must not be used any more.
    game.advance(2.1f + 1.0f / 60);
    EXPECT_FALSE(part("tixingxian")->isVisible());
    EXPECT_TRUE(part("qin")->isVisible());
    EXPECT_FALSE(part("muban")->isVisible());
    EXPECT_TRUE(part("muban2")->isVisible());
    EXPECT_TRUE(MivoSoundManager::getInstance()->getLoopEffects().empty());
    EXPECT_EQ(markers->getChildrenCount(), 8u);  // the knife is gone
    // The loose piece grows to 1.1 and rises to its final height in half a second, and the hint
    // hand comes once that is done.
    game.advance(0.5f);
    EXPECT_NEAR(part("muban2")->getScale(), 1.1f, 1e-4f);
    EXPECT_NEAR(part("muban2")->getPositionY(), 620, 1e-3f);
    // Then the hand shows the flick: to the right at the off-cut's height.
    engine::Sprite* hand = MivoEffectLayer::getInstance()->getMoveHead();
    ASSERT_NE(hand, nullptr);
    const engine::Vec2 start = hand->getPosition();
    // The hand is on the move, so its start is saved first and the check asks merely for a clear
    // shift to the right. Its height must stay level with the off-cut.
    game.advance(0.5f);
    EXPECT_GT(hand->getPositionX(), start.x + 10);
    EXPECT_NEAR(hand->getPositionY(), worldPositionOf(part("muban2")).y, 1e-3f);
    // The step is not over when the body is cut out: the knife stays active until the off-cut has
    // been flicked away.
    EXPECT_TRUE(isActive("dao"));
  }
}

// On a window 720 wide the limit is 240 pixels. A flick of exactly 240 is refused, one of 360 to
// the left is refused for its direction, and one of 242 to the right is accepted.
TEST_F(GuitarTest, TheOffCutGoesOnlyWhenFlickedRightByMoreThanAThirdOfTheWidth) {
  cutOut();
  flickBy(width() / 3);
  EXPECT_EQ(part("muban2")->getOpacity(), 255);
  // The hint must survive a failed flick, since the player still has to make the gesture.
  EXPECT_NE(MivoEffectLayer::getInstance()->getMoveHead(), nullptr);
  flickBy(-width() / 2);
  EXPECT_EQ(part("muban2")->getOpacity(), 255);

  const float x = part("muban2")->getPositionX();
  flickBy(width() / 3 + 2);
  // The off-cut keeps an opacity of 254 after it was accepted, while 255 means that it still waits
  // for a flick. It then slides half the window's width, 360 pixels here, and is hidden.
  EXPECT_EQ(part("muban2")->getOpacity(), 254);
  EXPECT_EQ(MivoEffectLayer::getInstance()->getMoveHead(), nullptr);
  EXPECT_FALSE(part("muban2")->isVisible());
  EXPECT_NEAR(part("muban2")->getPositionX() - x, width() * 0.5f, 0.5f);
  EXPECT_TRUE(isActive("shiyinqin"));
  EXPECT_FALSE(isActive("dao"));
}

// One drop may fill one or both pickup places, and the step ends when both are filled. The bridge
// that follows is checked for a miss as well as a hit.
TEST_F(GuitarTest, PickupsFitOneOrTwoAtADropAndTheBridgeTurnsTheBody) {
  for (bool together : {true, false}) {
    SCOPED_TRACE(together);
    open();
    // Shows the first body and sets the step directly, which saves the whole cutting sequence in
    // each pass.
    part("qin")->setVisible(true);
    strip->setCurrentStep(GUITAR_STEP_SHIYINQI);
    engine::Node* first = part("qin/shiyinqi1");
    engine::Node* second = part("qin/shiyinqi2");
    if (together) {
      // Between the two, over both targets.
      dragTool("shiyinqin", (at(first) + at(second)) * 0.5f);
    } else {
      // No wait follows the drag, so the copy can be seen hidden at the moment the part is fitted,
      // before it has gone home.
      game.drag(at(tool("shiyinqin")), at(first));
      EXPECT_FALSE(copy()->isVisible());
      EXPECT_EQ(first->getOpacity(), 255);
      EXPECT_EQ(second->getOpacity(), 1);
      EXPECT_FALSE(part("qin/shiyinqi2_tishi")->isVisible());
      game.advance(0.6f);
      // With one pickup still missing the same tool stays active, so the next drag can bring the
      // second one.
      EXPECT_TRUE(isActive("shiyinqin"));
      // The hint is shown only for the one still missing.
      game.drag(at(tool("shiyinqin")), at(second), 0.3f, 1);
      EXPECT_FALSE(part("qin/shiyinqi1_tishi")->isVisible());
      game.advance(0.6f);
    }
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_TRUE(isActive("qinqiao"));
  }
  // The pickups may have chimed during the loop, so the bridge is measured against the count at
  // this point.
  const int chimes = sounds("fangwuti.mp3");
  dragTool("qinqiao", at(tool("qinqiao")) + engine::Vec2(0, 200));  // short of the body
  EXPECT_EQ(part("qin/qinqiao")->getOpacity(), 1);
  game.drag(at(tool("qinqiao")), at(part("qin/qinqiao")));
  EXPECT_EQ(sounds("fangwuti.mp3"), chimes + 1);
  EXPECT_TRUE(isActive("qinbing"));
  // The strip moves on by whole pages of 680 layout units. The head-side tools are on the second
  // page, so it now stands at -680; later steps take it to -1360 and -2040.
  EXPECT_EQ(strip->getUINode()->getChildByName("tool")->getPositionX(), -680);
  // The body turns for half a second before the second one replaces it. The first is hidden by
  // then but keeps its last angle and place, which is how the turn can still be checked.
  game.advance(0.5f + 1.0f / 60);
  EXPECT_FALSE(part("qin")->isVisible());
  EXPECT_TRUE(part("qin2")->isVisible());
  EXPECT_NEAR(part("qin")->getRotation(), 40, 1e-3f);
  EXPECT_EQ(part("qin")->getPosition(), engine::Vec2(450, 400));
}

// A tool of a later step cannot be lifted at all, so no copy appears. A tap on the current one
// makes it hop and come back to exactly where it was.
TEST_F(GuitarTest, OnlyTheCurrentToolIsTakenAndATappedOneJumps) {
  startAt(GUITAR_STEP_QINBING);
  game.drag(at(tool("qintou")), at(part("qin2/qintou")), 0.3f, 10);
  EXPECT_EQ(copy(), nullptr);
  EXPECT_EQ(part("qin2/qintou")->getOpacity(), 1);
  const engine::Vec2 home = tool("qinbing")->getPosition();
  game.tap(at(tool("qinbing")));
  // The hop is read twice: near its top after 0.25 s and back at rest after 0.55 s.
  game.advance(0.25f);
  EXPECT_GT(tool("qinbing")->getPositionY(), home.y);
  game.advance(0.3f);
  EXPECT_EQ(tool("qinbing")->getPosition(), home);

  // Fitting a part switches to the next tool at once, so the two drags can follow each other
  // without setting the step.
  dragTool("qinbing", at(part("qin2/qinbing")));
  EXPECT_EQ(part("qin2/qinbing")->getOpacity(), 255);
  EXPECT_FALSE(part("qin2/qinbing_tishi")->isVisible());
  dragTool("qintou", at(part("qin2/qintou")));
  EXPECT_EQ(part("qin2/qintou")->getOpacity(), 255);
  EXPECT_TRUE(isActive("qinxian"));
}

// The winder has two states, told apart by its opacity: 1 is empty and 255 is loaded. A load is
// used up by a good swipe and kept by a bad one.
TEST_F(GuitarTest, EachStringIsWoundByALoadedWinderAndTheLastOneBringsTheStrap) {
  startAt(GUITAR_STEP_QINXIAN);
  engine::Node* winder = part("qin2/qinxianquan");
  // At a width of 720 a fifth is 144, so this is 146: two pixels past the limit, while a leg of
  // exactly 144 must fail.
  const float far = width() / 5 + 2;
  game.drag(at(tool("qinxian")), at(winder));
  EXPECT_EQ(winder->getOpacity(), 255);
  // A hand shows the swipe, from the winder along the neck.
  engine::Sprite* hand = MivoEffectLayer::getInstance()->getMoveHead();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getPosition(), worldPositionOf(winder));
  game.advance(0.6f);
  // A loaded winder takes no more strings.
  const int chimes = sounds("fangwuti.mp3");
  dragTool("qinxian", at(winder));
  EXPECT_EQ(sounds("fangwuti.mp3"), chimes);

  // Both legs of the swipe must pass a fifth of the width.
  windOnce(far, width() / 5);
  windOnce(width() / 5, far);
  windOnce(far, -far);
  EXPECT_EQ(shownStrings(), 0);
  EXPECT_EQ(winder->getOpacity(), 255);

  windOnce(far, far);
  EXPECT_EQ(winder->getOpacity(), 1);
  EXPECT_EQ(MivoEffectLayer::getInstance()->getMoveHead(), nullptr);
  EXPECT_TRUE(strings()[0]->isVisible());
  EXPECT_EQ(shownStrings(), 1);
  // An empty winder cannot be swiped.
  windOnce(far, far);
  EXPECT_EQ(shownStrings(), 2);
  while (shownStrings() < static_cast<int>(strings().size()) - 1) windOnce(far, far);
  // One string is still missing here, so the step must not have moved on yet.
  EXPECT_TRUE(isActive("qinxian"));
  windOnce(far, far);
  EXPECT_TRUE(isActive("qinbeidai"));
  EXPECT_EQ(strip->getUINode()->getChildByName("tool")->getPositionX(), -1360);
}

// With no strings to show, the first good swipe already counts as the last. Loading the winder
// alone must not end the step. A quarter of the width is 180 pixels, well past the limit of 144.
TEST_F(GuitarTest, AGuitarWithoutStringsEndsTheStepAtTheFirstSwipe) {
  part("qin2/qinxian")->removeAllChildren();
  startAt(GUITAR_STEP_QINXIAN);
  dragTool("qinxian", at(part("qin2/qinxianquan")));
  EXPECT_TRUE(isActive("qinxian"));
  windOnce(width() / 4, width() / 4);
  EXPECT_TRUE(isActive("qinbeidai"));
}

// Covers the last build step and everything it unlocks. The second half relies on the strap having
// been fitted in the first.
TEST_F(GuitarTest, TheStrapFinishesTheGuitarAndTheListsDressIt) {
  startAt(GUITAR_STEP_QINBEIDAI);
  // While the strap is carried a hand taps on its place; let go elsewhere, nothing is fitted.
  auto& input = engine::Runtime::instance().getEventDispatcher();
  const engine::Vec2 from = at(tool("qinbeidai"));
  input.dispatchTouchBegan(0, from);
  input.dispatchTouchMoved(0, from + engine::Vec2(0, 200));
  engine::Sprite* hand = MivoEffectLayer::getInstance()->getClickHead();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getPosition(), worldPositionOf(part("qin2/qinbeidai")));
  input.dispatchTouchEnded(0, from + engine::Vec2(0, 200));
  game.advance(0.6f);
  // Letting go away from the guitar removes the hint but keeps the step, so the strap can be tried
  // again.
  EXPECT_EQ(MivoEffectLayer::getInstance()->getClickHead(), nullptr);
  EXPECT_TRUE(isActive("qinbeidai"));

  dragTool("qinbeidai", at(part("qin2/qinbeidai")));
  // The finished guitar is a separate node tilted by -30 degrees, which replaces both the build
  // body and the background.
  EXPECT_TRUE(part("dress")->isVisible());
  EXPECT_NEAR(part("dress")->getRotation(), -30, 1e-3f);
  EXPECT_FALSE(part("bg")->isVisible());
  EXPECT_FALSE(part("qin2")->isVisible());
  for (const char* name : kDecorationTools) EXPECT_TRUE(isActive(name)) << name;
  for (const char* name : kBuildTools) EXPECT_FALSE(isActive(name)) << name;
  EXPECT_EQ(strip->getUINode()->getChildByName("tool")->getPositionX(), -2040);
  EXPECT_TRUE(MivoButtonLayer::getInstance()
                  ->getChildByName("next_menu")
                  ->getChildByName("next")
                  ->isVisible());
  MakeGuitarListView* list = view->getListView();
  EXPECT_TRUE(list->isVisible());
  // The neck's list is filled in without any tap, and the size is asserted before the first icon
  // is read.
  ASSERT_EQ(list->getIcons().size(), 8u);
  EXPECT_EQ(list->getIcons()[0]->getIconStyle(), GUITAR_LIST_QINBING);

  // Each decoration tool fills the list with its eight parts; a choice is worn at once.
  const struct {
    const char* tool;
    GUITAR_LIST kind;
    const char* slot;
    int (MivoData::*get)() const;
  } lists[] = {
      {"qinbingdress", GUITAR_LIST_QINBING, "dress/qinbing", &MivoData::getQinBing},
      {"qintoudress", GUITAR_LIST_QINTOU, "dress/qintou", &MivoData::getQinTou},
      {"qintidress", GUITAR_LIST_QINTI, "dress/qinti", &MivoData::getQinTi},
      {"qinbeidaidress", GUITAR_LIST_QINBEIDAI, "dress/qinbeidai", &MivoData::getQinBeiDai},
  };
  // Indexed by the list kind, so the first entry merely fills position 0 and the order has to
  // follow the GUITAR_LIST values.
  const char* worn[] = {"", "5/3/qinbing3.png", "5/3/qintou3.png", "5/3/qinshen3.png",
                        "5/3/beidai3.png"};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.tool);
    game.tap(at(tool(l.tool)));
    ASSERT_EQ(list->getIcons().size(), 8u);
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(list->getIcons()[n - 1]->getIconNum(), n);
      EXPECT_EQ(list->getIcons()[n - 1]->getIconStyle(), l.kind);
    }
    // Both counts are taken right before the click and no time passes until they are compared, so
    // a rise of one can come only from this choice.
    const int bursts = particlesInEffectLayer();
    const int chimes = sounds("lingling.mp3");
    // Icon 2 carries number 3, since the numbering starts at 1. The stored choice must become 3
    // and the picture must replace the old one rather than join it.
    list->getIcons()[2]->onClick();
    EXPECT_EQ((MivoData::getInstance()->*l.get)(), 3);
    engine::Node* slot = part(l.slot);
    ASSERT_EQ(slot->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(slot->getChildren()[0])->getTexture(),
              engine::Sprite::create(worn[l.kind])->getTexture());
    EXPECT_EQ(particlesInEffectLayer(), bursts + 1);
    EXPECT_EQ(sounds("lingling.mp3"), chimes + 1);
  }
}

// The finished guitar answers a strum with a chord and a rock about its resting angle; before
// it is finished, and beside it, a touch plays nothing.
TEST_F(GuitarTest, StrummingTheFinishedGuitarPlaysAChord) {
  // Stops just before the strap is fitted, so that one test can strum the same spot both before
  // and after the guitar is finished.
  startAt(GUITAR_STEP_QINBEIDAI);
  const engine::Vec2 body = at(part("dress/qinti"));
  game.drag(body, body + engine::Vec2(60, -60), 0.1f, 4);
  EXPECT_EQ(sounds("hexian.mp3"), 0) << "not finished yet";

  dragTool("qinbeidai", at(part("qin2/qinbeidai")));
  game.drag(body, body + engine::Vec2(60, -60), 0.1f, 4);
  EXPECT_EQ(sounds("hexian.mp3"), 1);
  // Right after the strum the guitar is away from its resting angle. The tap that follows must
  // start another chord without waiting for the rock to end, and half a second later the angle has
  // to be -30 again.
  EXPECT_NE(part("dress")->getRotation(), -30) << "rocking";
  game.tap(body);  // a second strum while it rocks
  EXPECT_EQ(sounds("hexian.mp3"), 2);
  game.advance(0.5f);
  EXPECT_NEAR(part("dress")->getRotation(), -30, 1e-3f);

  // Five pixels from the left edge is beside the guitar, so the count has to stay at 2.
  game.tap({5, engine::Runtime::instance().getWinSize().height / 2});
  EXPECT_EQ(sounds("hexian.mp3"), 2);
}

// Progress and choices must not carry over into a new visit, even when the last one was left in
// the middle of the build.
TEST_F(GuitarTest, ComingBackStartsTheBuildAgainWithTheDefaultGuitar) {
  cutOut();
  flickBy(width() / 2);
  MivoData* data = MivoData::getInstance();
  // Four different numbers, none of them 8, so a choice that was not reset would show up in its
  // own check below.
  data->setQinBing(2), data->setQinTou(3), data->setQinTi(4), data->setQinBeiDai(5);
  open();
  EXPECT_EQ(strip->getCutCount(), 1);
  EXPECT_TRUE(isActive("dao"));
  EXPECT_TRUE(part("muban")->isVisible());
  EXPECT_FALSE(part("qin")->isVisible());
  EXPECT_EQ(data->getQinBing(), 8);
  EXPECT_EQ(data->getQinTou(), 8);
  EXPECT_EQ(data->getQinTi(), 8);
  EXPECT_EQ(data->getQinBeiDai(), 8);
  // The stored number and the picture are set separately, so the texture is checked as well.
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(part("dress/qinti")->getChildren()[0])->getTexture(),
            engine::Sprite::create("5/3/qinshen8.png")->getTexture());
}

}  // namespace
