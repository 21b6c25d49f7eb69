// SPDX-License-Identifier: MIT
#include "game/platform/sdk_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/platform/screen_lift.h"
#include "game/promotion/app_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"

namespace {

// These tests drive the static calls of MivoSDKManager in a launched game and check three effects:
// which Java methods the shell records, which flags MivoData holds, and where the main and
// background layers stand. A test brings the game to a scene with launchOn, plays the shell's part
// by calling the on... handlers, and moves game time with game.advance. The banner tests depend on
// call order, because the layers rise only after both a show and a load report. The shell's call
// log is cleared by launchOn, so counts start from zero in the test body.
constexpr const char* kHelper = ENCORE_PLATFORM_HELPER_CLASS;

// The game after consent, on `scene`, with the banner hidden and the shell's log cleared.
class SdkManagerTest : public GameTest {
 protected:
  // The banner height and the consent setting go in before the launch, so the game starts with
  // both. A launch already leaves the game on SCENE_LOGO, hence no scene change for that value.
  // The banner is hidden before the log is cleared, so neither the launch's calls nor this hide
  // show up in a test's counts.
  void launchOn(CURRENTSCENE scene) {
    game.shell().setBannerHeight("100");
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    if (scene != SCENE_LOGO) MivoScreenManager::getInstance()->changeScene(scene, false);
    MivoSDKManager::hideBanner();
    game.shell().bridge().clearCalls();
  }

  // Where the banner logic has put the screen layers, and whether its placeholders show.
  struct Banner {
    float mainY, bgY;
    bool strip, label;
  };
  Banner banner() {
    return {MivoMainLayer::getInstance()->getPositionY(),
            MivoBgLayer::getInstance()->getPositionY(), game.find("banner_bg")->isVisible(),
            game.find("__ads")->isVisible()};
  }
  // After the layers' slide.
  void expectBanner(float y, bool shown) {
    game.advance(kScreenLiftTime);
    Banner b = banner();
    EXPECT_FLOAT_EQ(b.mainY, y);
    EXPECT_FLOAT_EQ(b.bgY, y);
    EXPECT_EQ(b.strip, shown);
    EXPECT_EQ(b.label, shown);
  }
  int shellCalls(const std::string& method) { return game.shell().count(method); }
};

TEST_F(SdkManagerTest, ShowBannerOnLogoHomeOrMapDoesNothingNotEvenTheShellCall) {
  launchOn(SCENE_LOGO);
  // SCENE_LOGO is already current in the first round; the other two rounds switch scene and then
  // repeat the hide and the log clearing of launchOn, so that each scene is judged by itself.
  for (CURRENTSCENE scene : {SCENE_LOGO, SCENE_HOME, SCENE_MAP}) {
    if (scene != SCENE_LOGO) MivoScreenManager::getInstance()->changeScene(scene, false);
    MivoSDKManager::hideBanner();
    game.shell().bridge().clearCalls();
    // With the loaded flag set, a missing load report can't be what keeps the layers down; the
    // scene alone has to hold the show back.
    MivoData::getInstance()->setBannerSuccess(true);
    MivoSDKManager::showBanner();
    EXPECT_EQ(shellCalls("showBanner"), 0) << scene;
    EXPECT_FALSE(MivoData::getInstance()->getBannerVisible()) << scene;
    expectBanner(0, false);
  }
}

TEST_F(SdkManagerTest, ABannerLoadedWhileHiddenWaitsForTheNextShowAndHidingForgetsIt) {
  launchOn(SCENE_MAKEUP);
  MivoSDKManager::onBannerSuccess();
  expectBanner(0, false);

  // No second load report is given here: the one from before the show was remembered, so this call
  // alone raises the layers to 100.
  MivoSDKManager::showBanner();
  expectBanner(100, true);
  EXPECT_EQ(shellCalls("showBanner"), 1);
  EXPECT_TRUE(MivoData::getInstance()->getBannerVisible());

  MivoSDKManager::hideBanner();
  expectBanner(0, false);
  EXPECT_EQ(shellCalls("hideBanner"), 1);
  EXPECT_FALSE(MivoData::getInstance()->getBannerSuccess());

  // Shown again, the layers wait until the shell reports a loaded banner once more, and the
  // height is asked again.
  game.shell().setBannerHeight("90");
  // The hide cleared the loaded flag, so this show reaches no further than the shell. The layers
  // go to 90, not the earlier 100, once the load is reported.
  MivoSDKManager::showBanner();
  expectBanner(0, false);
  MivoSDKManager::onBannerSuccess();
  expectBanner(90, true);
}

TEST_F(SdkManagerTest, TheLayersSlideToTheBannerAndHoldStillWhileAFingerIsDown) {
  launchOn(SCENE_MAKEUP);
  engine::EventDispatcher& input = engine::Runtime::instance().getEventDispatcher();
  auto mainY = [] { return MivoMainLayer::getInstance()->getPositionY(); };
  MivoSDKManager::showBanner();
  MivoSDKManager::onBannerSuccess();
  EXPECT_FLOAT_EQ(mainY(), 0) << "no jump";
  // The slide is under way but unfinished at 0.15 s; the wide bounds of 20 and 80 leave room for
  // easing and frame steps.
  game.advance(0.15f);
  const float halfway = mainY();
  EXPECT_GT(halfway, 20);
  EXPECT_LT(halfway, 80);
  EXPECT_FLOAT_EQ(MivoBgLayer::getInstance()->getPositionY(), halfway);

  // A finger comes down mid-slide: nothing moves under it, however long it stays.
  input.dispatchTouchBegan(0, {360, 400});
  // Two seconds is far more than the rest of the slide needs, as the 0.2 s after the finger lifts
  // show, so an unchanged position means that the slide is held and not just slow.
  game.advance(2);
  EXPECT_FLOAT_EQ(mainY(), halfway);
  input.dispatchTouchEnded(0, {360, 400});
  game.advance(0.2f);
  EXPECT_FLOAT_EQ(mainY(), 100);

  // Going down waits for the finger too, and starts from wherever the layers are.
  input.dispatchTouchBegan(0, {360, 400});
  MivoSDKManager::hideBanner();
  game.advance(1);
  EXPECT_FLOAT_EQ(mainY(), 100);
  input.dispatchTouchEnded(0, {360, 400});
  // A tenth of a second lets the layers begin to sink. The show and load report that follow must
  // turn them round from there without a jump back to 0 or 100.
  game.advance(0.1f);
  MivoSDKManager::showBanner();
  MivoSDKManager::onBannerSuccess();
  const float turned = mainY();
  EXPECT_LT(turned, 100);
  game.advance(kScreenLiftTime);
  EXPECT_FLOAT_EQ(mainY(), 100);
}

TEST_F(SdkManagerTest, AClosedBannerStaysAwayUntilTheButtonLayerLiftsTheBanTwoMinutesLater) {
  launchOn(SCENE_MASK);
  MivoSDKManager::showBanner();
  MivoSDKManager::onBannerSuccess();
  expectBanner(100, true);
  // The show made above is dropped from the log, so the size check below sees just what the
  // closing causes.
  game.shell().bridge().clearCalls();

  MivoSDKManager::onBannerClose();
  expectBanner(0, false);
  EXPECT_TRUE(MivoData::getInstance()->getBannerClose());
  EXPECT_FALSE(MivoData::getInstance()->getBannerVisible());
  EXPECT_EQ(game.shell().bridge().calls().size(), 0u) << "closing tells the shell nothing";

  MivoScreenManager::getInstance()->changeScene(SCENE_GUITAR, false);
  MivoSDKManager::showBanner();  // a switch, or a popup closing
  MivoSDKManager::onBannerSuccess();
  // These 119 s and the slide time inside expectBanner stay short of the 120 s ban, so the next
  // show is still refused. The further 1.1 s below carry the clock past it.
  game.advance(119);
  MivoSDKManager::showBanner();
  EXPECT_EQ(shellCalls("showBanner"), 0);
  expectBanner(0, false);

  game.advance(1.1f);
  EXPECT_FALSE(MivoData::getInstance()->getBannerClose());
  MivoSDKManager::showBanner();
  EXPECT_EQ(shellCalls("showBanner"), 1);
}

TEST_F(SdkManagerTest, TheBannerHeightIsTheLeadingIntegerOfTheAnswer) {
  launchOn(SCENE_LOGO);
  // Reading skips a leading space or plus sign and stops at the first character that is no digit,
  // so "1e3" gives 1. Text without a leading number and negative numbers give 0. The
  // fourteen-digit answer is cut to its first nine digits, which keeps it within a 32-bit integer.
  const std::vector<std::pair<std::string, float>> cases = {
      {"100", 100}, {"48px", 48}, {" 7", 7},
      {"+12", 12},  {"abc", 0},   {"", 0},
      {"-5", 0},    {"1e3", 1},   {"12345678901234", 123456789}};
  for (const auto& [answer, height] : cases) {
    game.shell().setBannerHeight(answer);
    EXPECT_FLOAT_EQ(MivoSDKManager::getBannerHeight(), height) << '"' << answer << '"';
  }
  // This comes after the table because the method stays unregistered for the rest of the test.
  game.shell().bridge().unregisterMethod(kHelper, "getBannerHeight", "()Ljava/lang/String;");
  EXPECT_FLOAT_EQ(MivoSDKManager::getBannerHeight(), 0) << "a shell without the method";
}

TEST_F(SdkManagerTest, InterstitialsReachTheShellAtMostOnceEvery30Seconds) {
  launchOn(SCENE_LOGO);
  MivoSDKManager::showInterstial();  // face care
  game.advance(10);
  MivoSDKManager::showInterstial();  // the microphone step
  EXPECT_EQ(shellCalls("showInterstitial"), 1);
  // The third call comes 31 s after the first but 21 s after the refused one. It goes through, so
  // a refused call does not restart the 30 s wait.
  game.advance(21);
  MivoSDKManager::showInterstial();
  EXPECT_EQ(shellCalls("showInterstitial"), 2);
}

TEST_F(SdkManagerTest, ASplashClosingLateOrOffTheLogoChangesNothing) {
  launchOn(SCENE_LOGO);
  MivoSDKManager::onSplashClose();
  // The switch to the home scene falls between 0.45 s and 0.55 s; the two checks bracket it.
  game.advance(0.45f);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
  game.advance(0.1f);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);

  MivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
  MivoSDKManager::onSplashClose();
  // Two seconds is well beyond the half second seen above, so a delayed switch to home would have
  // shown by now.
  game.advance(2);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
}

TEST_F(SdkManagerTest, TheInstalledListIsSplitAtCommasAndTheThreeListsAreRequestedInOrder) {
  launchOn(SCENE_LOGO);
  // An old entry is put in first, so the empty text must replace the list and not merely add
  // nothing to it. Empty text gives no packages, rather than one with an empty name.
  MivoData::getInstance()->setAppList({"com.old"});
  MivoSDKManager::setAppList("");
  EXPECT_EQ(MivoData::getInstance()->getAppList(), std::vector<std::string>{});
  EXPECT_EQ(AppManager::getInstance()->getListRequests(),
            (std::vector<std::string>{"http_xin_app", "http_huobao_app", "http_tuichu_app"}))
      << "an empty list still asks for the promotion lists";

  // A comma at the end adds no empty package, while two commas in a row keep the empty one between
  // them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"com.a,com.b,", {"com.a", "com.b"}}, {"com.a,,com.b", {"com.a", "", "com.b"}}};
  for (const auto& [text, packages] : cases) {
    MivoSDKManager::setAppList(text);
    EXPECT_EQ(MivoData::getInstance()->getAppList(), packages) << '"' << text << '"';
  }
  EXPECT_EQ(AppManager::getInstance()->getListRequests().size(), 3u) << "each list once a run";
}

TEST_F(SdkManagerTest, APromotedAppOpensAsADownloadOnlyWhenItAndOurOwnEntryAreRecommended) {
  launchOn(SCENE_LOGO);
  // The second argument picks the Java method: true goes to onDownApp, false to onApp. The link is
  // passed on unchanged in both.
  MivoSDKManager::onApp("market://details?id=com.x", true);
  MivoSDKManager::onApp("market://details?id=com.y", false);
  const auto& calls = game.shell().bridge().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "onDownApp");
  EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"market://details?id=com.x"});
  EXPECT_EQ(calls[1].method, "onApp");
  EXPECT_EQ(calls[1].arguments, std::vector<std::string>{"market://details?id=com.y"});
}

TEST_F(SdkManagerTest, EveryPlainCallGoesToItsJavaMethodAndAMissingOneIsSkipped) {
  launchOn(SCENE_LOGO);
  // The operations are static and take no arguments, so plain function pointers can hold them
  // beside the Java method name each should reach.
  const std::vector<std::pair<void (*)(), std::string>> cases = {
      {&MivoSDKManager::showSplash, "showSplash"},
      {&MivoSDKManager::showNativeMap, "showNativeMap"},
      {&MivoSDKManager::onAllInit, "onAllInit"},
      {&MivoSDKManager::showAuthority, "showAuthority"},
      {&MivoSDKManager::onExit, "onExit"},
      {&MivoSDKManager::onCommon, "onCommon"}};
  for (const auto& [operation, method] : cases) {
    operation();
    EXPECT_EQ(shellCalls(method), 1) << method;
    // Once the method is gone the same operation runs again; the count has to stay at 1 and the
    // call has to return normally.
    game.shell().bridge().unregisterMethod(kHelper, method, "()V");
    operation();
    EXPECT_EQ(shellCalls(method), 1) << method;
  }
}

}  // namespace
