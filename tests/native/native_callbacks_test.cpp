// SPDX-License-Identifier: MIT
// The game's shared library loaded into a real JVM: the shell's Java classes call each native
// callback, and the outbound calls land in a Java stub of the platform helper class.
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/java/jni/jni_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/view/effect_layer.h"
#include "support/real_jvm.h"

namespace {

// Runs the game inside a real JVM and checks both directions of the Java boundary. A test sends a
// callback by name through the Java driver, advances the game so that the reaction can run, then
// looks at the game state and at the calls the Java stub recorded. The VM and the loaded library
// are shared by the tests of a process, while the game and the bridge are made anew for each.
// Since the stub's record outlives a test, it is emptied before the part that matters.
const std::string kDriver = std::string(ENCORE_SHELL_PACKAGE) + "/CallbackDriver";
// JNI signatures: this one takes a String and returns nothing, the next takes nothing and returns
// a String.
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";
constexpr const char* kTextAnswer = "()Ljava/lang/String;";

JavaVM* shellVM() {
  // Started on first use and kept. A failed start is kept as null too, so later tests fail in
  // SetUp instead of trying again.
  static JavaVM* vm = startTestJVM(&JNI_CreateJavaVM, ENCORE_SHELL_STUB_JAR);
  return vm;
}

class ShellCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before anything touches the VM. A skip leaves game empty, which the reset in TearDown
    // accepts.
    if (std::string why = realJvmSkipReason("ShellCallbacks.UnderSanitizers"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    ASSERT_NE(shellVM(), nullptr) << "JNI_CreateJavaVM failed";
    game = std::make_unique<GameHarness>();
    engine::JavaBridge::setInstance(std::make_unique<engine::JniJavaBridge>(shellVM()));
    static bool loaded = false;
    if (!loaded) {
      bridge().callStaticVoidMethod(kDriver, "load", kTextArgument, ENCORE_NATIVE_LIBRARY);
      ASSERT_EQ(takeFailure(), "");
      // Set only after the driver reported no failure, so a failed load is tried again by the next
      // test.
      loaded = true;
    }
    takeCalls();
  }

  void TearDown() override { game.reset(); }

  static engine::JavaBridge& bridge() { return engine::JavaBridge::instance(); }

  static std::string takeFailure() {
    // A missing answer becomes "?", so it cannot pass for the empty text that means no failure.
    return bridge().callStaticStringMethod(kDriver, "takeFailure", kTextAnswer).value_or("?");
  }

  // Sends a callback from Java (on the calling thread or a new one); it must have been found.
  static void send(const std::string& callback, bool fromThread = false) {
    bridge().callStaticVoidMethod(kDriver, fromThread ? "sendFromThread" : "send", kTextArgument,
                                  callback);
    EXPECT_EQ(takeFailure(), "") << callback;
  }

  // The stub helper's calls since the last look, oldest first.
  static std::vector<std::string> takeCalls() {
    std::istringstream text(
        bridge()
            .callStaticStringMethod(ENCORE_PLATFORM_HELPER_CLASS, "takeCalls", kTextAnswer)
            .value_or(""));
    std::vector<std::string> calls;
    // One call per line; an empty text gives no lines and so an empty list.
    for (std::string line; std::getline(text, line);) calls.push_back(line);
    return calls;
  }

  // The logo screen, past its request for the splash advert.
  void launchAfterConsent() {
    // Stored before launch so that the game already finds it when it starts.
    engine::Settings::instance().setBool("yinsi_agree", true);
    game->launch();
    game->advance(1);
  }

  std::unique_ptr<GameHarness> game;
};

TEST_F(ShellCallbacks, CallbacksWithoutAReactionAreFoundAndChangeNothing) {
  launchAfterConsent();
  // Drops what the launch itself called, leaving the last check to see only calls caused by the
  // callbacks.
  takeCalls();
  for (const char* callback : {"ADInterstialManager.onInterstitialSuccess",
                               "ADInterstialManager.onInterstitialCloseComplete",
                               "ADATInterstialManager.onInterstitialSuccess",
                               "ADATInterstialManager.onInterstitialCloseComplete",
                               "ADNativeMapManager.onNativeSuccess"}) {
    send(callback);
  }
  // A whole second, so that a reaction put off to a later frame would show up in the checks.
  game->advance(1);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
  EXPECT_FALSE(MivoData::getInstance()->getBannerSuccess());
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
}

TEST_F(ShellCallbacks, BannerLoadedLiftsTheScreenLayersAndClosedKeepsItAway) {
  launchAfterConsent();
  MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
  MivoSDKManager::showBanner();
  // Forgets the calls made by showBanner, so that getBannerHeight below can only come from the
  // loaded report.
  takeCalls();

  send("ADBannerManager.onBannerSuccess");
  // The reaction waits for the main thread's next frame.
  EXPECT_FALSE(MivoData::getInstance()->getBannerSuccess());
  game->advance(1.0f / 60);
  EXPECT_TRUE(MivoData::getInstance()->getBannerSuccess());
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"getBannerHeight"});
  game->advance(0.3f);  // the layers' slide
  EXPECT_FLOAT_EQ(MivoMainLayer::getInstance()->getPositionY(), 100);
  EXPECT_TRUE(game->find("banner_bg")->isVisible());

  send("ADBannerManager.onBannerClose");
  game->advance(0.35f);
  EXPECT_TRUE(MivoData::getInstance()->getBannerClose());
  EXPECT_FLOAT_EQ(MivoMainLayer::getInstance()->getPositionY(), 0);
  EXPECT_FALSE(game->find("banner_bg")->isVisible());
  EXPECT_FALSE(game->find("__ads")->isVisible());
  MivoSDKManager::showBanner();
  // Covers everything since the last look: neither the close report nor the new showBanner may
  // call out to Java.
  EXPECT_EQ(takeCalls(), std::vector<std::string>{});
}

TEST_F(ShellCallbacks, SplashClosedFromAShellThreadLeadsFromTheLogoToHomeHalfASecondLater) {
  launchAfterConsent();
  send("ADSplashActivity.onSplashClose", /*fromThread=*/true);
  // The two steps bracket the half second: at 0.45 the logo must still be there, at 0.45 + 0.1 =
  // 0.55 home must have replaced it.
  game->advance(0.45f);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
  game->advance(0.1f);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);

  // Off the logo screen a late report changes nothing.
  MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
  send("ADSplashActivity.onSplashClose");
  // Well past the half second, so a delayed scene change would have happened by now.
  game->advance(2);
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
}

TEST_F(ShellCallbacks, NativeAdvertClosedReleasesTheWaitingLoadingView) {
  launchAfterConsent();
  engine::Node* loading = engine::Node::create();
  // The reaction finds the view by this name and renames it to "_loading", so a second close
  // report no longer matches it.
  MivoEffectLayer::getInstance()->addChild(loading, 0, "native_loading");
  // Paused by hand to stand for a view that waits for the advert; the close report has to resume
  // it.
  loading->pause();

  send("ADNativeMapManager.onNativeClose");
  game->advance(1.0f / 60);
  EXPECT_EQ(loading->getName(), "_loading");
  EXPECT_FALSE(loading->isPaused());

  // Without a waiting loading view nothing happens.
  send("ADNativeMapManager.onNativeClose");
  game->advance(1.0f / 60);
  EXPECT_EQ(loading->getName(), "_loading");
}

TEST_F(ShellCallbacks, InstalledApplicationsAreStoredAndThePromotionListsRequested) {
  launchAfterConsent();
  // The part after the colon is the list. Its trailing comma must not add an empty third entry,
  // and "twö" checks that text beyond ASCII survives the way through Java.
  send("APPListManager.setAppList:com.a.one,com.b.twö,");
  game->advance(1.0f / 60);
  EXPECT_EQ(MivoData::getInstance()->getAppList(),
            (std::vector<std::string>{"com.a.one", "com.b.twö"}));
  // Compared as a list, so the order of the requests counts as well.
  EXPECT_EQ(AppManager::getInstance()->getListRequests(),
            (std::vector<std::string>{"http_xin_app", "http_huobao_app", "http_tuichu_app"}));

  // A null list must empty the two names stored above, not leave them standing.
  send("APPListManager.setAppList(null)");
  game->advance(1.0f / 60);
  EXPECT_EQ(MivoData::getInstance()->getAppList(), std::vector<std::string>{});
}

}  // namespace
