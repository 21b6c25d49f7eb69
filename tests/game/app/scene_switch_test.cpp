// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/button_layer.h"
#include "game/app/loading_view.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/state/game_data.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"
#include "game/view/first_move_hint.h"
#include "game/view/sound_manager.h"

namespace {

// Runs MivoScreenManager::changeScene in a launched game and checks what is torn down, when the
// next screen is built and in what order these things happen, with and without the loading view.
// The fixture fills the layers with nodes of its own, and snapshots taken inside the banner and
// face calls show the state at those moments. Since the button layer is adapted when a screen is
// built, tests first set its visibility to the opposite and watch for it to flip. Times are
// checked one frame before and one frame after they are due, which is what this constant is for.
constexpr float kFrame = 1.0f / 60;

// A makeup screen that notes, when asked for its face, what the switch had done by then.
class FaceProbe : public MakeUpView {
 public:
  static FaceProbe* create() { return createView<FaceProbe>(); }
  void onSaveFace() override;
  // Points at the running fixture's list and owns nothing. It is static because the switch calls
  // onSaveFace on the view, which has no other way to reach the fixture.
  static std::vector<std::string>* log;
};
std::vector<std::string>* FaceProbe::log = nullptr;

// What the screen looked like at one step of a switch.
std::string snapshot(const char* step) {
  // Gives text such as "face scene=5 main=1 effects=0". Tests compare whole strings or search for
  // "main=1 ", so changing the wording or spacing breaks them.
  return std::string(step) +
         " scene=" + std::to_string(MivoScreenManager::getInstance()->getCurrentScene()) +
         " main=" + std::to_string(MivoMainLayer::getInstance()->getChildrenCount()) +
         " effects=" + std::to_string(MivoEffectLayer::getInstance()->getChildrenCount());
}

void FaceProbe::onSaveFace() {
  // The list is null outside a running SceneSwitchTest, and then the call leaves no trace.
  if (log) log->push_back(snapshot("face"));
}

class SceneSwitchTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    // Steps visited before: a first visit would add a hint hand to the effect layer.
    for (const char* step : {"facecare", "makeup"}) {
      engine::Settings::instance().setBool(FirstMoveHint::seenKey(step), true);
    }
    game.launch();
    // The snapshot is taken inside the platform call itself, so it shows the layers as they are
    // when the banner is hidden, not after changeScene has returned.
    game.shell().bridge().registerMethod(ENCORE_PLATFORM_HELPER_CLASS, "hideBanner", "()V",
                                         [this](const auto&) {
                                           steps.push_back(snapshot("hideBanner"));
                                           return std::string();
                                         });
    FaceProbe::log = &steps;
  }
  // The list is a member of the fixture and dies with it, while the static pointer lives on, so it
  // is cleared here.
  void TearDown() override { FaceProbe::log = nullptr; }

  // These references are bound while the fixture is constructed, before SetUp launches the game.
  // The layers must therefore stay the same objects through the launch.
  MivoScreenManager& screens = *MivoScreenManager::getInstance();
  MivoMainLayer& main = *MivoMainLayer::getInstance();
  MivoBgLayer& bg = *MivoBgLayer::getInstance();
  MivoUiLayer& ui = *MivoUiLayer::getInstance();
  MivoEffectLayer& effects = *MivoEffectLayer::getInstance();
  MivoButtonLayer& buttons = *MivoButtonLayer::getInstance();
  std::vector<std::string> steps;
  // Holding references keeps both nodes alive after the switch has dropped them, so a test can
  // still ask for their parent.
  engine::RefPtr<engine::Node> dressedScreen, dressedBackground;

  // Gives the current screen something of everything a switch tears down, in place of the
  // screen the last switch built.
  void dressTheScreen() {
    // Emptying both layers first leaves exactly one child in each, which the "main=1" in the
    // snapshots relies on.
    main.removeAllChildren();
    bg.removeAllChildren();
    dressedScreen = engine::Node::create();
    dressedBackground = engine::Node::create();
    main.addUINode(dressedScreen.get());
    bg.addChild(dressedBackground.get());
    ui.addChild(engine::Node::create());
    effects.addChild(engine::Node::create());
    effects.addClickHead(main.getUINode(), 0);
    effects.addMoveHead(main.getUINode());
    effects.setIsScreenStar(true);
    // A looping effect does not end by itself, so if it is silent after a switch, the switch
    // stopped it.
    MivoSoundManager::getInstance()->onPlayLoopEffect("chuifengji.mp3");
  }

  LoadingView* loadingView() const {
    // The effect layer holds other nodes as well, so the view is found by its type. The result is
    // null when no loading view is up.
    for (engine::Node* child : effects.getChildren()) {
      if (auto* view = dynamic_cast<LoadingView*>(child)) return view;
    }
    return nullptr;
  }

  // The shell reports that its native advert has closed.
  void nativeAdvertCloses() {
    // Fails early if the cover that waits for the advert is not up. A fatal failure ends only this
    // helper, and the calling test goes on.
    ASSERT_NE(effects.getChildByName("native_loading"), nullptr);
    MivoSDKManager::onNativeClose();
  }

  // The button layer shows on every screen but the logo and home: the sign that the scene's
  // view has been built (its first step adapts the button layer).
  static bool buttonsShownOn(CURRENTSCENE scene) {
    return scene != SCENE_LOGO && scene != SCENE_HOME;
  }
};

// Each pass of a loop starts from the scene the pass before it switched to, so this order also
// decides which changes are tried: logo to home, home to map and so on.
const CURRENTSCENE kEveryScene[] = {SCENE_LOGO,   SCENE_HOME,   SCENE_MAP,        SCENE_MASK,
                                    SCENE_MAKEUP, SCENE_GUITAR, SCENE_MICROPHONE, SCENE_DRESSUP,
                                    SCENE_TROPHY, SCENE_SHOW};

TEST_F(SceneSwitchTest, WithoutTheLoadingViewEveryScreenIsTornDownAndBuiltAtOnce) {
  // A trophy room visited before: its first visit would add a hint hand of its own. The steps'
  // trophies earned before: the makeup and dress-up screens would award trophies 2 and 3, and the
  // room would sparkle at them.
  MivoData::getInstance()->setTrophy1X(1);
  MivoData::getInstance()->setOpenTrophy(3);
  for (CURRENTSCENE scene : kEveryScene) {
    SCOPED_TRACE(scene);
    dressTheScreen();
    // Counted after dressing the screen, so it includes the popup added there and serves as the
    // number that must survive the switch.
    const size_t popups = ui.getChildrenCount();
    steps.clear();
    game.audio().clearCalls();
    // Set to the opposite of what the new screen wants, so that the check further down can pass
    // only if the build has changed it.
    buttons.setVisible(!buttonsShownOn(scene));
    // Put together before the switch, because it names the scene being left and the number of
    // effects still on screen.
    const std::string before = "hideBanner scene=" + std::to_string(screens.getCurrentScene()) +
                               " main=1 effects=" + std::to_string(effects.getChildrenCount());

    screens.changeScene(scene, false);

    // The banner goes first, while the old screen is still whole.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), before);
    EXPECT_EQ(screens.getCurrentScene(), scene);
    EXPECT_EQ(game.audio().count("stopAllEffects"), 1);
    // Emptied: what is left are the new screen's own bursts (the guitar and the microphone
    // sparkle at their first tool).
    EXPECT_EQ(effects.getChildrenCount(), static_cast<size_t>(particlesInEffectLayer()));
    EXPECT_EQ(effects.getClickHead(), nullptr);
    EXPECT_EQ(effects.getMoveHead(), nullptr);
    EXPECT_EQ(effects.getIsScreenStar(), scene == SCENE_HOME || scene == SCENE_SHOW);
    EXPECT_EQ(dressedScreen->getParent(), nullptr);
    EXPECT_EQ(dressedBackground->getParent(), nullptr);
    EXPECT_LE(main.getChildrenCount(), 1u) << "at most the new screen's view";
    EXPECT_EQ(ui.getChildrenCount(), popups) << "popups stay without the loading view";
    EXPECT_EQ(buttons.isVisible(), buttonsShownOn(scene));
    // This path leaves popups open, so they are cleared by hand before the next pass.
    ui.removeAllChildren();
  }
}

TEST_F(SceneSwitchTest, WithTheLoadingViewEveryScreenIsBuiltAfterOnePointOneSeconds) {
  for (CURRENTSCENE scene : kEveryScene) {
    SCOPED_TRACE(scene);
    dressTheScreen();
    steps.clear();
    game.audio().clearCalls();
    buttons.setVisible(!buttonsShownOn(scene));

    screens.changeScene(scene, true);
    // The map's cover waits for the advert to close. Closing it right away leaves only the fixed
    // delays to measure.
    if (scene == SCENE_MAP) nativeAdvertCloses();  // at once: no wait beyond the usual

    // Just the banner's entry: the screen being left is a plain node, so leaving makeup in this
    // loop adds no "face" entry.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NE(steps[0].find("main=1 "), std::string::npos) << steps[0];
    ASSERT_NE(loadingView(), nullptr);
    EXPECT_EQ(effects.getChildrenCount(), 1u) << "only the loading view stays";
    EXPECT_EQ(effects.getIsScreenStar(), false);
    EXPECT_EQ(game.audio().count("stopAllEffects"), 1);
    EXPECT_TRUE(game.audio().playingEffects().empty());

    // The old screen and its popups stay visible under the loading view for 0.3 s.
    game.advance(0.3f - kFrame);
    EXPECT_EQ(main.getChildrenCount(), 1u);
    EXPECT_EQ(ui.getChildrenCount(), 1u);
    game.advance(2 * kFrame);
    EXPECT_EQ(main.getChildrenCount(), 0u);
    EXPECT_EQ(bg.getChildrenCount(), 0u);
    EXPECT_EQ(ui.getChildrenCount(), 0u) << "popups go with the loading view";

    // The map is due earlier than the other screens once its advert has closed.
    const float built = scene == SCENE_MAP ? 0.7f : 1.1f;
    // The clock stands at 0.3 s plus one frame, so this brings it to one frame before the build:
    // 1.083 s when the build is due at 1.1 s. The next two frames pass that moment.
    game.advance(built - 0.3f - 2 * kFrame);
    EXPECT_EQ(buttons.isVisible(), !buttonsShownOn(scene)) << "not built yet";
    game.advance(2 * kFrame);
    EXPECT_EQ(buttons.isVisible(), buttonsShownOn(scene)) << "built";
    ASSERT_NE(loadingView(), nullptr);
    game.advance(0.1f);
    EXPECT_EQ(loadingView(), nullptr) << "uncovered 0.1 s after the build";
  }
}

// Covers both ways of getting a screen's pictures ready: spread over the time the loading view
// covers the screen, and all at once inside changeScene when there is no such view.
TEST_F(SceneSwitchTest, TheNextScreensPicturesAreDecodedWhileTheLoadingViewCovers) {
  engine::TextureCache& cache = engine::TextureCache::instance();
  screens.changeScene(SCENE_MAP, true);
  nativeAdvertCloses();
  game.advance(0.6f + kFrame);  // just after the purge
  cache.finishPreloads();       // the workers' decodes reach the cache (normally over frames)
  engine::Texture2D* road = cache.getTextureForKey("ditu/lu.png");
  ASSERT_NE(road, nullptr) << "decoded before the map is built";
  EXPECT_EQ(screens.getCurrentScene(), SCENE_MAP);
  EXPECT_FALSE(buttons.isVisible()) << "not built yet";
  game.advance(0.2f);
  ASSERT_TRUE(buttons.isVisible()) << "built";
  // The map was built from the decoded pictures, not from a second decode.
  EXPECT_EQ(cache.getTextureForKey("ditu/lu.png"), road);
  EXPECT_EQ(cache.getPreloadCount(), 0u);

  // Without the loading view the pictures are decoded side by side before the build.
  screens.changeScene(SCENE_NONE, false);
  game.advance(kFrame);
  engine::Runtime::instance().purgeCachedData();
  ASSERT_EQ(cache.getTextureForKey("logo/logo_bj.png"), nullptr);
  screens.changeScene(SCENE_LOGO, false);
  // No time has passed since the call, so a count of 0 means that changeScene itself waited for
  // the decodes to finish.
  EXPECT_EQ(cache.getPreloadCount(), 0u);
  EXPECT_NE(cache.getTextureForKey("logo/logo_bj.png"), nullptr);
}

TEST_F(SceneSwitchTest, LeavingMakeupCapturesTheFaceAfterTheBannerAndBeforeTheTeardown) {
  screens.changeScene(SCENE_MAKEUP, false);
  // Only the view is exchanged. The current scene is still makeup, number 5 in the snapshots, and
  // that is what makes the switch ask for the face.
  main.removeAllChildren();  // the probe in place of the makeup screen
  main.addUINode(FaceProbe::create());
  steps.clear();
  screens.changeScene(SCENE_HOME, true);
  ASSERT_EQ(steps.size(), 2u);
  // In both entries main still holds the old view and the effect layer is empty, so both calls
  // come before the teardown and before the loading view is added.
  EXPECT_EQ(steps[0], "hideBanner scene=5 main=1 effects=0");
  EXPECT_EQ(steps[1], "face scene=5 main=1 effects=0");

  // Only leaving makeup asks for the face.
  game.advance(1.5f);
  main.addUINode(FaceProbe::create());
  steps.clear();
  screens.changeScene(SCENE_MAP, false);
  EXPECT_EQ(steps.size(), 1u);
}

// A second switch must cancel what the first one had scheduled. Otherwise the first would build
// its screen on top of the second, or after it.
TEST_F(SceneSwitchTest, OnlyTheSecondOfTwoQuickSwitchesCompletes) {
  screens.changeScene(SCENE_MASK, true);
  game.advance(0.2f);
  LoadingView* first = loadingView();
  screens.changeScene(SCENE_DRESSUP, true);
  // A different view and a count of 1 show that the second switch replaced the first cover instead
  // of adding another.
  EXPECT_NE(loadingView(), first);
  EXPECT_EQ(effects.getChildrenCount(), 1u);

  buttons.setVisible(false);
  // The delay counts from the second switch. By now 1.28 s have passed since the first, whose
  // build would have been due at 1.1 s and would have shown the buttons.
  game.advance(1.1f - kFrame);
  EXPECT_FALSE(buttons.isVisible()) << "the first switch built nothing at 1.1 s";
  EXPECT_EQ(game.shell().count("showInterstitial"), 0);
  game.advance(2 * kFrame);
  EXPECT_TRUE(buttons.isVisible());
  // Time enough for anything left over from the first switch to show itself. The interstitial is
  // the sign of it, because it comes with face care.
  game.advance(3);
  EXPECT_EQ(game.shell().count("showInterstitial"), 0) << "face care was never built";
  EXPECT_EQ(screens.getCurrentScene(), SCENE_DRESSUP);
  EXPECT_EQ(effects.getChildrenCount(), 0u);
}

TEST_F(SceneSwitchTest, TheWayToTheMapWaitsForTheNativeAdvert) {
  engine::LogCapture logs;
  screens.changeScene(SCENE_MAP, true);
  EXPECT_EQ(game.shell().count("showNativeMap"), 1);
  LoadingView* cover = loadingView();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getName(), "native_loading");
  // One child more than the usual loading view, which has two. The extra one is the advert
  // picture, stretched separately in width (1.06) and height (1.25) to fill the window.
  ASSERT_EQ(cover->getChildrenCount(), 3u);
  auto* advert = dynamic_cast<engine::Sprite*>(cover->getChildren()[2]);
  ASSERT_NE(advert, nullptr);
  EXPECT_FLOAT_EQ(advert->getScaleX(), 720.0f / 680);
  EXPECT_FLOAT_EQ(advert->getScaleY(), 1280.0f / 1024);

  buttons.setVisible(false);
  // Far beyond the 1.1 s after which other screens are built, so only the open advert can be
  // holding the map back.
  game.advance(5);
  EXPECT_FALSE(buttons.isVisible()) << "still waiting for the advert";
  EXPECT_EQ(loadingView(), cover);
  EXPECT_TRUE(0 < logs.count("native_map isNativaMap = 1"));

  nativeAdvertCloses();
  // After the long wait the time runs from the close: nothing one frame before 0.1 s, the map one
  // frame after it.
  game.advance(0.1f - kFrame);
  EXPECT_FALSE(buttons.isVisible());
  game.advance(2 * kFrame);
  EXPECT_TRUE(buttons.isVisible()) << "built 0.1 s after the close";
  game.advance(0.1f);
  EXPECT_EQ(loadingView(), nullptr);
}

TEST_F(SceneSwitchTest, OtherScreensLogThatTheyDoNotWaitForAnAdvert) {
  engine::LogCapture logs;
  screens.changeScene(SCENE_MASK, true);
  game.advance(0.7f);
  EXPECT_TRUE(0 < logs.count("native_map isNativaMap = 0"));
  EXPECT_EQ(game.shell().count("showNativeMap"), 0);
  EXPECT_EQ(loadingView()->getName(), "");
}

TEST_F(SceneSwitchTest, HomeInitialisesThePlatformOnTheFirstVisitOnlyAndStartsTheMusic) {
  EXPECT_FALSE(MivoData::getInstance()->getFirstHome());
  screens.changeScene(SCENE_HOME, false);
  EXPECT_EQ(game.shell().count("onAllInit"), 1);
  // The flag reads the other way round from its name: it is false before the first visit to home
  // and true from then on.
  EXPECT_TRUE(MivoData::getInstance()->getFirstHome());
  EXPECT_EQ(game.audio().musicFile(), "sound/bg.mp3");
  // Looks at the last audio call only, so starting the music has to be the last thing home does
  // with the sound.
  EXPECT_TRUE(game.audio().calls().back().loop);

  screens.changeScene(SCENE_MAP, false);
  screens.changeScene(SCENE_HOME, true);
  // Past the 1.1 s at which a screen under the loading view is built, so the second visit to home
  // has really happened.
  game.advance(1.2f);
  EXPECT_EQ(game.shell().count("onAllInit"), 1);
  EXPECT_EQ(game.audio().count("playMusic", "sound/bg.mp3"), 2) << "restarted on every visit";
}

TEST_F(SceneSwitchTest, MusicSwitchedOffStaysSilentUntilHomeIsEnteredAgain) {
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  screens.changeScene(SCENE_HOME, false);
  sound->onStopSound();
  // Home is entered while the sound is off, so the visit starts no music. Switching the sound on
  // afterwards does not make up for it, and only the next visit does.
  screens.changeScene(SCENE_HOME, false);
  sound->onPlaySound();
  EXPECT_FALSE(game.audio().isMusicPlaying());
  screens.changeScene(SCENE_HOME, false);
  EXPECT_TRUE(game.audio().isMusicPlaying());
}

TEST_F(SceneSwitchTest, TheLoadingViewFadesInPreloadsTheSoundsAndTakesNoTouch) {
  screens.changeScene(SCENE_MASK, true);
  LoadingView* cover = loadingView();
  ASSERT_EQ(cover->getChildrenCount(), 2u);
  engine::Node* backdrop = cover->getChildren()[0];
  engine::Node* title = cover->getChildren()[1];
  EXPECT_EQ(backdrop->getOpacity(), 0);
  EXPECT_EQ(backdrop->getPosition(), (engine::Vec2{360, 640}));
  EXPECT_FLOAT_EQ(backdrop->getScaleX(), 720.0f / 680);
  // The backdrop is stretched on each axis to cover the window, while the title uses one factor
  // for both and keeps its proportions.
  EXPECT_FLOAT_EQ(backdrop->getScaleY(), 1280.0f / 1024);
  EXPECT_FLOAT_EQ(title->getScaleX(), 720.0f / 680);
  EXPECT_FLOAT_EQ(title->getScaleY(), 720.0f / 680);

  // Preloading starts 0.1 s after the switch, not in the call itself, and is again checked one
  // frame on either side.
  game.advance(0.1f - kFrame);
  EXPECT_EQ(game.audio().count("preloadEffect"), 0);
  game.advance(2 * kFrame);
  std::vector<std::string> preloaded;
  // The recording holds other audio calls too, so the preloads are picked out. Their order counts
  // in the comparison below.
  for (const auto& call : game.audio().calls()) {
    if (call.operation == "preloadEffect") preloaded.push_back(call.file);
  }
  const std::vector<std::string> expected = {
      "click_btn.mp3", "hecai.mp3",     "lingling.mp3",         "pentou.mp3",
      "shua.mp3",      "xiangji.mp3",   "zhenglianqi.mp3",      "chuifengji.mp3",
      "fenbi.mp3",     "fengrenji.mp3", "xingxing.mp3",         "juanchi.mp3",
      "jiandao.mp3",   "tuodong.mp3",   "sanhua.mp3",           "guoguan.mp3",
      "tupaopao.mp3",  "fangwuti.mp3",  "jieshuiguo/zhadan.mp3"};
  EXPECT_EQ(preloaded, expected);

  game.advance(0.5f);
  EXPECT_EQ(backdrop->getOpacity(), 255);
  EXPECT_EQ(title->getOpacity(), 255);
  // Returning false leaves the touch unclaimed. The null arguments work only as long as the method
  // does not look at them.
  EXPECT_FALSE(cover->onTouchBegan(nullptr, nullptr));
}

TEST_F(SceneSwitchTest, ASceneOutsideTheTableBuildsNothing) {
  main.addUINode(engine::Node::create());
  // One past SCENE_SHOW, which is number 10. The old screen is still torn down and the number is
  // still stored, but no view is added.
  screens.changeScene(static_cast<CURRENTSCENE>(11), false);
  EXPECT_EQ(main.getChildrenCount(), 0u);
  EXPECT_EQ(screens.getCurrentScene(), 11);
}

}  // namespace
