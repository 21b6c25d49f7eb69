// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/button_layer.h"
#include "game/app/main_layer.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/app/step_end_view.h"
#include "game/state/game_data.h"
#include "game/steps/facecare/mask_tool_view.h"
#include "game/steps/facecare/mask_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/toolkit/draw_manager.h"
#include "game/view/effect_layer.h"
#include "game/view/first_move_hint.h"
#include "game/view/sound_manager.h"

namespace {

// A tool of the panel: its page and node, and the bottle a child may press instead.
struct PanelTool {
  // Pages count from 1, and the number is also part of the node path, so page 3 lies under
  // "tool/tool3".
  int page;
  const char* name;
  // Null for a tool without a bottle. Pressing a bottle is expected to pick up the node called
  // `name`, on the same page.
  const char* bottle;
};

// The fourteen tools in their number order.
const PanelTool kPanelTools[] = {
    {1, "xifashui", nullptr},    {1, "pentou1", nullptr},
    {1, "chuifengji", nullptr},  {2, "shuzi", nullptr},
    {2, "sidai", nullptr},       {3, "ximiannai", "ximiannaiping"},
    {3, "pentou2", nullptr},     {3, "maojin", nullptr},
    {4, "fencizhen", nullptr},   {4, "xiaodushui", "xiaodushuiping"},
    {5, "mianmo", "mianmoping"}, {5, "shuiguopian", nullptr},
    {5, "haimian", nullptr},     {6, "xiacishuang", "xiacishuangping"},
};

// Starts the game on the face-care screen for each test and plays a single finger, touch 0. A drag
// is lift(), then moveTo() or moveTipTo(), then up() or release(). State that fades in or flies
// home needs game time after the touch, so the tests check once right after the event and again
// after advancing.
class FaceCareTest : public GameTest {
 protected:
  // The setting is stored before launch so that it is in place when the game starts. A failed
  // ASSERT here makes gtest skip the test body, so the tests may use `view` and `panel` without
  // checking them.
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
    view = dynamic_cast<MaskView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(view, nullptr);
    // The panel has no name to look up here, so it is picked out of the view's children by its
    // type.
    for (engine::Node* child : view->getChildren()) {
      if (auto* found = dynamic_cast<MaskToolView*>(child)) panel = found;
    }
    ASSERT_NE(panel, nullptr);
    // The pages run past from the last one at the first showing.
    game.advance(1.1f);
  }

  // The path starts at the view's UI node. Most callers use the result at once without a null
  // check, so a misspelt path crashes the test instead of failing it.
  engine::Node* head(const std::string& path) const {
    return findNodeByPath(view->getUINode(), path);
  }
  // The page number goes into the path: tool(3, "maojin") looks for "tool/tool3/maojin" under the
  // panel's UI node.
  engine::Node* tool(int page, const std::string& name) const {
    return findNodeByPath(panel->getUINode(), "tool/tool" + std::to_string(page) + "/" + name);
  }
  // Null while no tool is in the air, as after a plain tap.
  engine::Node* copy() const { return floatingCopy(); }
  engine::Vec2 at(const std::string& path) const { return worldCentreOf(head(path)); }

  // Sets the page directly instead of swiping, so onInitPage() has to be called by hand to bring
  // the head into that page's state. Some resets take longer than these 0.3 s, and tests that look
  // at them advance further.
  void turnTo(int page) {
    panel->setCurrentPage(page);
    panel->onInitPage(true);
    game.advance(0.3f);
  }

  // Presses a tool and pulls it up out of the panel: the copy then floats under the finger.
  void lift(int page, const std::string& name) {
    // The tool's place is read before the touch begins, because the press itself may change what
    // the panel shows.
    const engine::Vec2 from = worldCentreOf(tool(page, name));
    finger = from;
    input().dispatchTouchBegan(0, from);
    moveTo(from + engine::Vec2(0, 100));
  }
  // Remembers the point, since up() has to end the touch where the finger last was.
  void moveTo(engine::Vec2 point) {
    finger = point;
    input().dispatchTouchMoved(0, point);
  }
  // Moves so that the lifted tool's working point, (fx, fy) of the copy from the finger, is
  // at `point`.
  void moveTipTo(engine::Vec2 point, float fx, float fy) {
    // In a void helper a failed ASSERT leaves just the helper: the calling test goes on with the
    // finger unmoved.
    const auto* floating = copy();
    ASSERT_NE(floating, nullptr);
    // The offset is a share of the copy's size as scaled, taken away from the target. With a copy
    // 200 wide at scale 1 and fx -0.25, the working point is 50 left of the finger, so the finger
    // goes 50 to the right of `point`.
    const engine::Size size = floating->getContentSize();
    moveTo(point - engine::Vec2(size.width * fx * floating->getScaleX(),
                                size.height * fy * floating->getScaleY()));
  }
  // Lets no game time pass, so a test can see what the release does at once, before the copy flies
  // home or a fade runs on.
  void up() { input().dispatchTouchEnded(0, finger); }
  // Lifts the finger where it is and lets the copy fly home.
  void release() {
    up();
    game.advance(0.6f);
  }
  // Puts the finger itself on the point, not the tool's working tip, and gets there in one jump
  // without touching anything between.
  void dragTo(int page, const std::string& name, engine::Vec2 point) {
    lift(page, name);
    moveTo(point);
    release();
  }

  // Counts the views instead of looking for one, so that a step finished twice would show as 2.
  int stepEndViews() const {
    int n = 0;
    for (engine::Node* child : panel->getChildren())
      n += dynamic_cast<StepEndView*>(child) != nullptr;
    return n;
  }
  // Both halves are needed: the lids showing over visible eyes do not count as shut.
  bool eyesShut() const { return head("yanpi")->isVisible() && !head("yanjing")->isVisible(); }
  static engine::EventDispatcher& input() {
    return engine::Runtime::instance().getEventDispatcher();
  }

  // Both pointers are set once in SetUp and not renewed, so they must not be used after a test
  // changes the scene.
  MaskView* view = nullptr;
  MaskToolView* panel = nullptr;
  engine::Vec2 finger;
};

// Opacity 1 is the mark of a part that is not there yet. It can't be seen, but it is still told
// apart from 0, the value of something that has been removed, and its node still gives the place
// to aim at.
TEST_F(FaceCareTest, TheHeadStartsMessyWithTheAbsentPartsTouchableAndNextHidden) {
  for (const char* absent :
       {"shuiguopian1", "shuiguopian2", "sidai", "roushunfa", "chuifengjifa"}) {
    EXPECT_EQ(head(absent)->getOpacity(), 1) << absent;
  }
  EXPECT_EQ(head("zafa")->getOpacity(), 255);
  EXPECT_FALSE(head("fasi")->isVisible());
  // The wet look is made of separate patches, the children of these two nodes, so the opacity to
  // check is theirs and not the parent's.
  for (const char* wet : {"toufashi", "lianshi"}) {
    for (engine::Node* patch : head(wet)->getChildren()) EXPECT_EQ(patch->getOpacity(), 1) << wet;
  }
  EXPECT_FALSE(findNodeByPath(MivoButtonLayer::getInstance(), "*/next")->isVisible());
  EXPECT_EQ(panel->getMaxPage(), 6);
  // On a tall phone every part of the head is lifted by 100.
  EXPECT_NEAR(head("mianmo")->getPositionY(), head("lian")->getPositionY(), 1e-3f);
  EXPECT_TRUE(MivoScreenManager::getInstance()->getOffsetMoveUp());
}

TEST_F(FaceCareTest, TheEyesBlinkAndStayShutWhileAToolIsDragged) {
  // The blinking started with the screen, 1.1 s ago.
  EXPECT_FALSE(eyesShut());
  // SetUp used 1.1 s, so this lands at 2.05 s, inside the blink between 2.0 and 2.1 s. The next
  // 0.1 s leads to 2.15 s, when the eyes are open again. A change to the time SetUp advances
  // shifts these numbers.
  game.advance(0.95f);
  EXPECT_TRUE(eyesShut()) << "a 0.1 s blink every 2 s";
  game.advance(0.1f);
  EXPECT_FALSE(eyesShut());

  lift(1, "xifashui");
  EXPECT_TRUE(eyesShut());
  // Long enough for two more blinks to come due during the drag.
  game.advance(4.5f);
  EXPECT_TRUE(eyesShut()) << "the blinking does not open them mid-drag";
  up();
  EXPECT_FALSE(eyesShut());
  EXPECT_FALSE(view->getEyesClosed());
}

TEST_F(FaceCareTest, LiftingAllFourteenToolsFinishesTheStepOnceAtTheFourteenthRelease) {
  MivoData* data = MivoData::getInstance();
  // Cleared first, so that the true value at the end can only come from finishing the step here.
  data->setMapStep2(false);
  for (size_t i = 0; i < std::size(kPanelTools); ++i) {
    const PanelTool& t = kPanelTools[i];
    SCOPED_TRACE(t.name);
    // Turning a page resets the head, so it is done just when the next tool lies on another page.
    if (panel->getCurrentPage() != t.page) turnTo(t.page);
    // The bottles stand for their applicators.
    lift(t.page, t.bottle ? t.bottle : t.name);
    // Even when the bottle was pressed, the node being dragged is the applicator, and the bottle
    // stays visible in its place.
    ASSERT_EQ(panel->getDropNode(), tool(t.page, t.name));
    if (t.bottle) {
      EXPECT_TRUE(tool(t.page, t.bottle)->isVisible());
    }
    // A tool counts as used from the moment it is lifted, before its release and without touching
    // the face. The index works because the table is in the panel's own tool order.
    EXPECT_TRUE(panel->getUsedTools()[i]);
    input().dispatchTouchEnded(0, finger);
    // The last tool is lifted at i = 13 and the step ends with that release: for i = 0 to 12 there
    // is no end view, for 13 there is one.
    EXPECT_EQ(stepEndViews(), i + 1 == std::size(kPanelTools) ? 1 : 0);
    EXPECT_EQ(panel->getIsFinished(), i + 1 == std::size(kPanelTools));
    game.advance(0.6f);
  }
  EXPECT_TRUE(findNodeByPath(MivoButtonLayer::getInstance(), "*/next")->isVisible());
  EXPECT_TRUE(data->getMapStep2());
  EXPECT_TRUE(data->getMapStep2First());
  EXPECT_EQ(data->getOpenTrophy(), 1);
  EXPECT_TRUE(data->getIsOpenTrophy());
  EXPECT_EQ(engine::Settings::instance().getInt("trophy", 0), 1);

  // Further drags change nothing of it.
  data->setIsOpenTrophy(false);
  // Both flags are put back to false so that a second finish would show by setting them again.
  data->setMapStep2First(false);
  dragTo(6, "xiacishuangping", at("mianmo"));
  EXPECT_EQ(stepEndViews(), 1);
  EXPECT_FALSE(data->getIsOpenTrophy());
  EXPECT_FALSE(data->getMapStep2First());
}

TEST_F(FaceCareTest, ATrophyAlreadyWonIsNotAwardedAgain) {
  // Finishing this step from a fresh state gives trophy 1. With 2 already there the number must
  // not fall back, and the flag for a new trophy must stay down.
  MivoData::getInstance()->setOpenTrophy(2);
  for (const PanelTool& t : kPanelTools) {
    if (panel->getCurrentPage() != t.page) turnTo(t.page);
    lift(t.page, t.name);
    release();
  }
  EXPECT_TRUE(panel->getIsFinished());
  EXPECT_EQ(MivoData::getInstance()->getOpenTrophy(), 2);
  EXPECT_FALSE(MivoData::getInstance()->getIsOpenTrophy());
}

TEST_F(FaceCareTest, ShampooLathersTheHairZonesAndTheShowerRinsesAndWetsTheHair) {
  lift(1, "xifashui");
  const engine::Vec2 zone = worldCentreOf(head("paopao/quyu1"));
  // Nine moves, 0 to 40 to the right of the zone's centre, give 9 / 3 = 3 bubbles. They become
  // children of the same node as the three zones, hence 3 + 3 below.
  for (int i = 0; i < 9; ++i) moveTo(zone + engine::Vec2(static_cast<float>(i * 5), 0));
  release();
  EXPECT_EQ(head("paopao")->getChildrenCount(), 3u + 3u) << "a bubble every third move";
  EXPECT_EQ(game.audio().count("playEffect", "tupaopao.mp3"), 3);
  const engine::Node* bubble = head("paopao/paopao");
  EXPECT_GE(bubble->getScale(), 0.7f);
  EXPECT_LE(bubble->getScale(), 1.1f);

  // The shower acts at its nozzle, up and to the left of the finger.
  auto loops = [] { return MivoSoundManager::getInstance()->getLoopEffects().size(); };
  lift(1, "pentou1");
  ASSERT_EQ(loops(), 1u);
  EXPECT_EQ(MivoSoundManager::getInstance()->getLoopEffects()[0].name, "pentou.mp3");
  const engine::Vec2 wet = worldCentreOf(head("toufashi/shi"));
  moveTipTo(wet, -0.25f, 0.15f);
  // The patch goes from 1 to 2 at the touch, which marks it as begun. The rest of the way to 255
  // is a matter of time and is done after the release.
  EXPECT_EQ(head("toufashi/shi")->getOpacity(), 2);
  moveTipTo(zone, -0.25f, 0.15f);
  release();
  EXPECT_EQ(head("toufashi/shi")->getOpacity(), 255);
  EXPECT_EQ(head("toufashi/shi")->getChildrenCount(), 1u) << "a wet patch drips";
  EXPECT_EQ(head("paopao")->getChildrenCount(), 3u) << "only the zones are left";
  EXPECT_EQ(loops(), 0u);
}

TEST_F(FaceCareTest, FiftyOneDryerMovesSmoothTheHairAndShowTheStrandsWhichTheCombTakes) {
  lift(1, "chuifengji");
  const engine::Vec2 hair = worldCentreOf(head("roushunfa"));
  // Each move adds 5 to the smooth hair and takes 5 from the messy hair: after 50 moves 1 + 250 =
  // 251 and 255 - 250 = 5. Move 51 would give 256, which is held at 255, while the messy hair
  // reaches 0 and the strands appear. The small sideways shift keeps the nozzle on the hair.
  for (int i = 0; i < 50; ++i)
    moveTipTo(hair + engine::Vec2(static_cast<float>(i % 5), 0), -0.45f, 0);
  EXPECT_EQ(head("roushunfa")->getOpacity(), 251);
  EXPECT_EQ(head("zafa")->getOpacity(), 5);
  EXPECT_FALSE(head("fasi")->isVisible());
  moveTipTo(hair, -0.45f, 0);
  EXPECT_EQ(head("roushunfa")->getOpacity(), 255);
  EXPECT_EQ(head("zafa")->getOpacity(), 0);
  EXPECT_TRUE(head("fasi")->isVisible());
  moveTipTo(hair, -0.45f, 0);
  EXPECT_EQ(head("roushunfa")->getOpacity(), 255) << "smooth hair stays smooth";
  release();

  // Taken before the dryer is lifted once more, so the sum below also shows that lifting it over
  // finished hair sets off no second burst.
  const int bursts = particlesInEffectLayer();
  lift(1, "chuifengji");
  release();
  turnTo(2);
  lift(2, "shuzi");
  moveTipTo(worldCentreOf(head("fasi/si5")), -0.2f, 0.3f);
  EXPECT_FALSE(head("fasi/si5")->isVisible());
  EXPECT_TRUE(head("fasi/si1")->isVisible());
  EXPECT_EQ(particlesInEffectLayer(), bursts + 1);
  release();
}

TEST_F(FaceCareTest, TheHairBandOnlyGoesOnWhenDroppedOnTheHair) {
  turnTo(2);
  // A point above the comb in the panel, away from the hair: the band must stay absent.
  dragTo(2, "sidai", worldCentreOf(tool(2, "shuzi")) + engine::Vec2(0, 150));
  EXPECT_EQ(head("sidai")->getOpacity(), 1);

  lift(2, "sidai");
  moveTo(at("sidai"));
  // Ended without advancing, to see that the copy vanishes at once when the band is accepted
  // instead of flying home.
  input().dispatchTouchEnded(0, finger);
  EXPECT_FALSE(copy()->isVisible());
  game.advance(0.6f);
  EXPECT_EQ(head("sidai")->getOpacity(), 255);
  // The band comes with another hair look: the loose smooth hair goes back to its absent value and
  // the hair behind is hidden.
  EXPECT_EQ(head("roushunfa")->getOpacity(), 1);
  EXPECT_FALSE(head("toufahou")->isVisible());
}

TEST_F(FaceCareTest, TheFaceShowerWetsTheFaceTheTowelDriesItAndTheDirtGoesWhenAllIsWet) {
  turnTo(3);
  lift(3, "pentou2");
  const std::vector<engine::Node*> patches = head("lianshi")->getChildren();
  // One patch is touched alone first, to show that the dirt waits for the whole face. Once the
  // loop below has touched them all, the dirt drops to 254, the sign that its fade has begun, and
  // it is gone after the release.
  moveTipTo(worldPositionOf(patches.front()), -0.25f, 0.15f);
  EXPECT_EQ(patches.front()->getOpacity(), 2);
  EXPECT_EQ(patches.back()->getOpacity(), 1);
  EXPECT_EQ(head("zangni")->getOpacity(), 255) << "part of the face is still dry";
  for (engine::Node* patch : patches) moveTipTo(worldPositionOf(patch), -0.25f, 0.15f);
  EXPECT_EQ(head("zangni")->getOpacity(), 254);
  release();
  EXPECT_EQ(head("zangni")->getOpacity(), 0);

  lift(3, "maojin");
  // The towel works under the finger itself, so there is no tip offset. The patch is fully wet by
  // now, and 254 is the first step of its drying.
  moveTo(worldPositionOf(patches.front()));
  EXPECT_EQ(patches.front()->getOpacity(), 254);
  EXPECT_EQ(patches.front()->getChildrenCount(), 0u) << "its drips stop";
  release();
  EXPECT_EQ(patches.front()->getOpacity(), 1);
  EXPECT_EQ(patches.back()->getOpacity(), 255) << "the far side of the face is still wet";
}

TEST_F(FaceCareTest, TheDisinfectantOnlyTreatsAMarkOnceItsPimpleIsGone) {
  turnTo(4);
  // A mark and its pimple share a tag, and the lookup returns the first child that has it, which
  // is the mark. The loop then finds the pimple by name as well as tag, and `pimple` stops
  // pointing at the mark.
  engine::Node* pimple = head("doudou")->getChildByTag(1);
  ASSERT_EQ(pimple->getName(), "douyin") << "marks come first, under their pimples";
  engine::Node* mark = pimple;
  for (engine::Node* child : head("doudou")->getChildren()) {
    if (child->getName() == "doudou" && child->getTag() == 1) pimple = child;
  }
  const engine::Vec2 spot = worldPositionOf(mark);

  lift(4, "xiaodushuiping");
  // The working tip is half a width to the left of the finger and half a height above it. With the
  // pimple still there, the mark must not change.
  moveTipTo(spot, -0.5f, 0.5f);
  release();
  EXPECT_EQ(mark->getOpacity(), 255);

  lift(4, "fencizhen");
  moveTo(spot);
  EXPECT_EQ(pimple->getOpacity(), 255) << "the needle works at its tip, not under the finger";
  moveTipTo(spot, -0.5f, 0.5f);
  release();
  EXPECT_EQ(pimple->getOpacity(), 0);

  lift(4, "xiaodushui");
  moveTipTo(spot, -0.5f, 0.5f);
  release();
  EXPECT_EQ(mark->getOpacity(), 0);
  // The count covers the whole test, so the earlier try on the covered mark made no such sound.
  EXPECT_EQ(game.audio().count("playEffect", "shua.mp3"), 1);
  EXPECT_EQ(head("doudou")->getChildByTag(2)->getOpacity(), 255) << "other marks stay";
}

TEST_F(FaceCareTest, FruitSlicesStayOnlyOnEmptyEyesKeepThemShutAndTheSpongeWipesThemOff) {
  turnTo(5);
  dragTo(5, "shuiguopian", at("yanjing") + engine::Vec2(0, 300));
  EXPECT_EQ(head("shuiguopian1")->getOpacity(), 1);
  EXPECT_EQ(head("shuiguopian2")->getOpacity(), 1);
  EXPECT_FALSE(view->getEyesClosed());

  dragTo(5, "shuiguopian", at("shuiguopian1"));
  EXPECT_EQ(head("shuiguopian1")->getOpacity(), 255);
  EXPECT_EQ(head("shuiguopian2")->getOpacity(), 1);
  // Spans two blink periods of 2 s, so a blink that opened the eyes again would be noticed.
  game.advance(4.2f);
  EXPECT_TRUE(eyesShut()) << "a slice on an eye keeps both shut";

  // Kept to check that the wiped slice ends up back in its starting place, where the next one can
  // be dropped.
  const engine::Vec2 home = head("shuiguopian1")->getPosition();
  lift(5, "haimian");
  moveTo(at("shuiguopian1"));
  // 254 shows the wipe has begun. It ends at 1 and not at 0, so the eye counts as empty and can
  // take a slice again.
  EXPECT_EQ(head("shuiguopian1")->getOpacity(), 254);
  release();
  EXPECT_EQ(head("shuiguopian1")->getOpacity(), 1);
  EXPECT_EQ(head("shuiguopian1")->getPosition(), home);
  EXPECT_FALSE(view->getEyesClosed());

  // Another page takes the slices off and opens the eyes.
  dragTo(5, "shuiguopian", at("shuiguopian2"));
  ASSERT_TRUE(view->getEyesClosed());
  turnTo(6);
  EXPECT_EQ(head("shuiguopian2")->getOpacity(), 1);
  EXPECT_FALSE(view->getEyesClosed());
}

TEST_F(FaceCareTest, PaintingLandsInTheMaskCanvasAndTheCreamEndsInStarsAndAFreshCanvas) {
  auto* canvas = dynamic_cast<engine::Sprite*>(head("mianmo"));
  ASSERT_NE(canvas, nullptr);
  // Painting is recognised by the sprite showing another texture than this one, and the end of the
  // cream by this same one coming back.
  engine::Texture2D* clean = canvas->getTexture();
  turnTo(5);
  lift(5, "mianmoping");
  const engine::Vec2 cheek = worldPositionOf(head("doudou")->getChildByTag(2));
  moveTo(cheek);
  game.advance(0.1f);
  EXPECT_NE(canvas->getTexture(), clean);
  // The pointer is kept for the later checks, so the image must stay the same object, cleared in
  // place, through the page turn and the end of the cream.
  engine::Image* painted = MivoDrawManager::getInstance()->getInitImage();
  ASSERT_NE(painted, nullptr);
  // Node space has y up, the image's rows run from the top.
  const engine::Vec2 local = canvas->convertToNodeSpace(cheek);
  // Turns the row round and reads the fourth byte of the pixel, its alpha. In an image 1000 high,
  // y = 700 is row 1000 - 1 - 700 = 299.
  auto alphaAt = [painted](int x, int y) {
    return painted->getData()
        [(static_cast<size_t>(painted->getHeight() - 1 - y) * painted->getWidth() + x) * 4 + 3];
  };
  EXPECT_GT(alphaAt(static_cast<int>(local.x), static_cast<int>(local.y)), 200);
  EXPECT_EQ(alphaAt(2, 2), 0) << "nothing outside the face";
  release();

  turnTo(6);
  EXPECT_EQ(alphaAt(static_cast<int>(local.x), static_cast<int>(local.y)), 0)
      << "a page turn clears the canvas";
  lift(6, "xiacishuang");
  moveTo(cheek);
  game.advance(0.1f);
  EXPECT_GT(alphaAt(static_cast<int>(local.x), static_cast<int>(local.y)), 0);
  // The 30 stars and their sound are there at the release itself. The fresh canvas comes with the
  // time advanced after it.
  input().dispatchTouchEnded(0, finger);
  EXPECT_EQ(canvas->getChildrenCount(), 30u);
  EXPECT_EQ(game.audio().count("playEffect", "lingling.mp3"), 1);
  game.advance(0.6f);
  EXPECT_EQ(canvas->getOpacity(), 255);
  EXPECT_EQ(canvas->getTexture(), clean);
  EXPECT_EQ(alphaAt(static_cast<int>(local.x), static_cast<int>(local.y)), 0);
  EXPECT_EQ(head("queban")->getOpacity(), 0);
}

TEST_F(FaceCareTest, APageTurnRestoresThePageButKeepsTheToolsCounted) {
  lift(1, "xifashui");
  const engine::Vec2 zone = worldCentreOf(head("paopao/quyu1"));
  for (int i = 0; i < 3; ++i) moveTo(zone);
  release();
  lift(1, "chuifengji");
  // More than the 51 moves that smooth the hair, so the strands are sure to be out before the
  // pages turn.
  for (int i = 0; i < 60; ++i) moveTipTo(worldCentreOf(head("roushunfa")), -0.45f, 0);
  release();
  ASSERT_TRUE(head("fasi")->isVisible());

  // A patch that has just begun to get wet dries with the page turn and stays dry.
  lift(1, "pentou1");
  engine::Node* patch = head("toufashi/shi");
  moveTipTo(worldCentreOf(patch), -0.25f, 0.15f);
  // No time may pass here: release() would let the patch go on to 255, and the case of a patch
  // caught at 2 would be lost.
  up();
  ASSERT_EQ(patch->getOpacity(), 2);

  // Page 2 is skipped on purpose. Page 3 still shows the band on and the strands gone, though no
  // band was dropped: a page sets the look it needs, whatever was done before.
  turnTo(3);
  game.advance(0.5f);
  EXPECT_EQ(patch->getOpacity(), 1);
  EXPECT_EQ(patch->getChildrenCount(), 0u);
  EXPECT_EQ(head("sidai")->getOpacity(), 255);
  EXPECT_FALSE(head("toufahou")->isVisible());
  EXPECT_EQ(head("roushunfa")->getOpacity(), 1);
  EXPECT_FALSE(head("fasi")->isVisible());
  // Going back gives the look page 2 starts from: smooth hair, strands out and no band.
  turnTo(2);
  EXPECT_EQ(head("roushunfa")->getOpacity(), 255);
  EXPECT_EQ(head("sidai")->getOpacity(), 1);
  EXPECT_TRUE(head("fasi")->isVisible());
  turnTo(1);
  game.advance(0.3f);
  EXPECT_EQ(head("zafa")->getOpacity(), 255);
  EXPECT_EQ(head("roushunfa")->getOpacity(), 1);
  EXPECT_TRUE(head("toufahou")->isVisible());
  EXPECT_FALSE(head("fasi")->isVisible());
  EXPECT_EQ(head("paopao")->getChildrenCount(), 3u) << "the bubbles are gone";
  // Places 0 and 2 are the shampoo and the dryer in the tool order. The reset of the head does not
  // take them off the count.
  EXPECT_TRUE(panel->getUsedTools()[0]);
  EXPECT_TRUE(panel->getUsedTools()[2]);
}

TEST_F(FaceCareTest, TappingABottleJumpsItsApplicator) {
  turnTo(3);
  game.tapNode("MivoMainLayer/*/*/*/tool/tool3/ximiannaiping");
  // Short enough to catch the jump while it is still running.
  game.advance(0.25f);
  EXPECT_GT(tool(3, "ximiannai")->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(tool(3, "ximiannaiping")->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(copy(), nullptr);
}

}  // namespace

namespace {

TEST_F(FaceCareTest, AFirstVisitShowsTheFirstMoveUntilTheFirstTouchAndNeverAgain) {
  // Looked up again at each call, because the hint is removed during the test and a kept pointer
  // would not show that.
  const auto hint = [] {
    return MivoEffectLayer::getInstance()->getChildByName("first_move_hint");
  };
  ASSERT_NE(hint(), nullptr);
  engine::Node* hand = hint()->getChildByName("hand");
  ASSERT_NE(hand, nullptr);
  // It starts on the shampoo, glides up onto her and comes round again.
  game.advance(0.6f);
  const engine::Vec2 start = worldPositionOf(hand);
  EXPECT_NEAR(start.x, worldPositionOf(tool(1, "xifashui")).x, 1);
  EXPECT_GT(hand->getOpacity(), 200);
  game.advance(1.3f);
  EXPECT_GT(worldPositionOf(hand).y, start.y + 200);
  // Together with the 1.3 s above this makes one whole loop since `start` was read, so the hand
  // must be back at the same height.
  game.advance(FirstMoveHint::kLoopSeconds - 1.3f);
  EXPECT_NEAR(worldPositionOf(hand).y, start.y, 1);

  // The first touch, anywhere, takes it away and still does what it does.
  dragTo(1, "xifashui", at("zafa"));
  EXPECT_EQ(hint(), nullptr);
  EXPECT_TRUE(panel->getUsedTools()[0]);
  EXPECT_TRUE(engine::Settings::instance().getBool(FirstMoveHint::seenKey("facecare")));

  MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
  MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
  // Longer than the 1.1 s after which the hint was already there on the first visit, so a late one
  // would be seen too.
  game.advance(2);
  EXPECT_EQ(hint(), nullptr);
}

TEST_F(FaceCareTest, EveryToolUsedGetsATickAndTheOthersNone) {
  dragTo(1, "xifashui", at("zafa"));
  turnTo(3);
  // A bottle stands for its applicator: the applicator gets the tick.
  dragTo(3, "ximiannaiping", at("mianmo"));
  EXPECT_NE(tool(1, "xifashui")->getChildByName("gou"), nullptr);
  EXPECT_NE(tool(3, "ximiannai")->getChildByName("gou"), nullptr);
  EXPECT_EQ(tool(1, "pentou1")->getChildByName("gou"), nullptr);
  // Using a tool again adds no second tick.
  turnTo(1);
  dragTo(1, "xifashui", at("zafa"));
  int ticks = 0;
  // Counted by name, since getChildByName() gives one match and would hide a second tick.
  for (engine::Node* child : tool(1, "xifashui")->getChildren()) ticks += child->getName() == "gou";
  EXPECT_EQ(ticks, 1);
}

}  // namespace
