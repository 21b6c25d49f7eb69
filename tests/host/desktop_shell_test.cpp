// SPDX-License-Identifier: MIT
#include "host/desktop_shell.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// The class name comes from the build as a macro, so the test asks for the same class the build
// was set up with.
constexpr const char* kHelper = ENCORE_PLATFORM_HELPER_CLASS;
// The JNI signature of a method that takes nothing and returns a Java string.
constexpr const char* kTextAnswer = "()Ljava/lang/String;";

// The shell over a registry bridge, with a running scene and a pictures folder of its own.
class DesktopShellTest : public ::testing::Test {
 protected:
  // The runtime is shared by the whole process, so it is cleared first. The window size is set
  // before the scene is created, and the scene runs before the shell is built over it.
  void SetUp() override {
    engine::Runtime::instance().reset();
    engine::Runtime::instance().setWinSize({720, 1280});
    scene = engine::Scene::create();
    engine::Runtime::instance().runWithScene(scene);
    // The process id keeps test programs running side by side out of each other's folders. Only
    // the path is made here; a test that needs the folder creates it.
    pictures = std::filesystem::temp_directory_path() /
               ("encore-shell-" + std::to_string(::getpid())) / "Encore";
    // Quitting is replaced by a counter, so onExit can be tested without ending the test program.
    shell = std::make_unique<DesktopShell>(
        bridge, DesktopShell::Options{.installedApps = {"com.a", "com.b"},
                                      .picturesFolder = pictures.string(),
                                      .quit = [this] { ++quits; }});
  }
  // The shell goes first, while the bridge and the runtime it was used with still exist.
  void TearDown() override {
    shell.reset();
    engine::Runtime::instance().reset();
    forgetProcessSingletons();
    // Removes the folder named after the process, one level above the pictures. A folder that was
    // never created is not an error.
    std::filesystem::remove_all(pictures.parent_path());
  }

  // For methods without arguments or result. A method the bridge does not know fails the test
  // here.
  void call(const char* method) {
    EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, method, "()V"));
  }
  // Time moves in whole frames of 1/60 s. Adding 0.5 rounds to the nearest frame, so 0.15 s gives
  // 9 frames even if the product comes out slightly below 9.
  void advance(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      engine::Runtime::instance().step(1.0f / 60);
    }
  }
  std::vector<std::string> names() const { return shell->names(); }

  // Declared before the shell, so it is destroyed after it.
  engine::RegistryJavaBridge bridge;
  engine::Scene* scene = nullptr;
  std::filesystem::path pictures;
  int quits = 0;
  std::unique_ptr<DesktopShell> shell;
};

TEST_F(DesktopShellTest, AnswersEveryStaticMethodOfThePlatformHelperClass) {
  for (const char* method :
       {"showBanner", "hideBanner", "showInterstitial", "showSplash", "showNativeMap", "onAllInit",
        "showAuthority", "onExit", "onCommon", "savePrintScreen"}) {
    call(method);
  }
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "onApp", "(Ljava/lang/String;)V", "id=x"));
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "onDownApp", "(Ljava/lang/String;)V", "id=y"));
  EXPECT_EQ(bridge.callStaticStringMethod(kHelper, "getBannerHeight", kTextAnswer), "100");
  EXPECT_TRUE(bridge.callStaticStringMethod(kHelper, "getSDPictures", kTextAnswer));
  // Goes through all the calls the bridge recorded, including the two whose answers are checked
  // above.
  for (const auto& c : bridge.calls()) EXPECT_TRUE(c.found) << c.method;
  EXPECT_EQ(quits, 1) << "onExit ends the application";
  EXPECT_EQ(shell->callCount("onApp"), 1);
  // The ten calls of the loop fill places 0 to 9, so onApp is entry 10.
  EXPECT_EQ(shell->log()[10].argument, "id=x");
}

TEST_F(DesktopShellTest, LogsEveryCallAndCallbackInOneFormat) {
  engine::LogCapture log;
  call("showSplash");
  bridge.callStaticStringMethod(kHelper, "getBannerHeight", kTextAnswer);
  // The link is refused, but the call itself still succeeds and is logged; the refusal is a line
  // of its own after it.
  bridge.callStaticVoidMethod(kHelper, "onApp", "(Ljava/lang/String;)V", "market://x");
  // The splash closes by itself during this time, which adds the callback line at the end.
  advance(1.5f);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "shell: call showSplash", "shell: call getBannerHeight -> 100",
                             "shell: call onApp market://x",
                             "shell: refused a link that is not http or https: market://x",
                             "shell: callback onSplashClose"}));
  EXPECT_EQ(names(),
            (std::vector<std::string>{"showSplash", "getBannerHeight", "onApp", "onSplashClose"}));
  // Callbacks share the list of names with the calls, but callCount() leaves them out.
  EXPECT_EQ(shell->callCount("onSplashClose"), 0) << "callbacks are not calls";
}

TEST_F(DesktopShellTest, TheAdvertsCloseByThemselvesAndTheInstalledAppsFollowTheServices) {
  // All three start at the same moment, so what follows is ordered by their delays and not by the
  // order of these calls.
  call("showSplash");
  call("showNativeMap");
  call("onAllInit");
  advance(0.15f);
  // These three are the calls themselves; at 0.15 s nothing has come back yet.
  EXPECT_EQ(names().size(), 3u);
  advance(0.1f);
  EXPECT_EQ(names().back(), "setAppList");
  // The list given in the shell's options has arrived in the game's data by 0.25 s.
  EXPECT_EQ(MivoData::getInstance()->getAppList(), (std::vector<std::string>{"com.a", "com.b"}));
  advance(0.7f);  // 0.95 s
  EXPECT_EQ(names().size(), 4u);
  // At 1.05 s the native advert has closed, and at 1.55 s the splash. Six names in all: three
  // calls and three callbacks.
  advance(0.1f);
  EXPECT_EQ(names().back(), "onNativeClose");
  advance(0.5f);
  EXPECT_EQ(names().back(), "onSplashClose");
  EXPECT_EQ(names().size(), 6u);
}

TEST_F(DesktopShellTest, ABannerLoadsIntoAVisibleBandUnlessHiddenFirst) {
  call("showBanner");
  advance(0.4f);
  // Hiding at 0.4 s, before the banner has loaded, cancels the load. The full second afterwards
  // shows that it does not come late.
  call("hideBanner");
  advance(1);
  EXPECT_EQ(shell->callCount("showBanner"), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"showBanner", "hideBanner"})) << "never loaded";

  call("showBanner");
  // An undisturbed load is done within 0.5 s, and the game's data learns of it too.
  advance(0.5f);
  EXPECT_EQ(names().back(), "onBannerSuccess");
  EXPECT_TRUE(MivoData::getInstance()->getBannerSuccess());
  engine::Node* strip = scene->getChildByName("shell_banner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(strip, scene->getChildren().back()) << "drawn above everything";

  call("hideBanner");
  // Some time has to pass before the band is gone, because hiding does not promise to remove it
  // within the call.
  advance(0.1f);  // it rides down with the game's layers, here never lifted
  EXPECT_EQ(scene->getChildByName("shell_banner"), nullptr);
}

TEST_F(DesktopShellTest, EachPictureRequestAnswersANewPathUnderThePicturesFolder) {
  std::filesystem::create_directories(pictures);
  // The stream is closed at the end of this statement, so the file exists before the first
  // request. With number 1 taken, the first free number is 2.
  std::ofstream(pictures / "encore-1.png") << "taken";
  engine::LogCapture log;
  auto first = bridge.callStaticStringMethod(kHelper, "getSDPictures", kTextAnswer);
  // Nothing was written to encore-2.png, yet the next answer is 3: a number that was handed out is
  // not given again.
  auto second = bridge.callStaticStringMethod(kHelper, "getSDPictures", kTextAnswer);
  EXPECT_EQ(first, (pictures / "encore-2.png").string());
  EXPECT_EQ(second, (pictures / "encore-3.png").string());
  // The call carries no path, so the shell uses the one it answered last.
  call("savePrintScreen");
  EXPECT_EQ(log.count("shell: the picture " + *second + " goes to the gallery"), 1);

  // The value is copied because setting HOME below may invalidate the pointer, which afterwards
  // serves just to tell whether HOME was set.
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  ::setenv("XDG_PICTURES_DIR", "/srv/pics", 1);
  // XDG_PICTURES_DIR is used when it is set; without it the folder is built from HOME with
  // "Pictures" in between.
  EXPECT_EQ(DesktopShell::defaultPicturesFolder(), "/srv/pics/Encore");
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("HOME", "/home/singer", 1);
  EXPECT_EQ(DesktopShell::defaultPicturesFolder(), "/home/singer/Pictures/Encore");
  // Puts the real HOME back, since the environment is shared with the tests that follow in this
  // process.
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
