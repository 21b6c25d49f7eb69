// SPDX-License-Identifier: MIT
#include "host/house_banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "engine/services/file_utils.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/app/main_layer.h"
#include "game/platform/screen_lift.h"
#include "game/promotion/app_manager.h"
#include "game/state/process_singletons.h"
#include "host/desktop_shell.h"

namespace {

// Drives the desktop shell's banner through the Java bridge, as the game does, and checks which
// game the band names, where it sits and what a tap on it brings up. A test hands the promotion
// list to AppManager, has showBanner called on the helper class, lifts the screen layers and reads
// the banner back from the scene by name. Engine time moves only when the fixture steps the
// runtime, 1/60 s at a go. The runtime, the main layer and AppManager are shared by the whole
// process, so the fixture resets them around each test.
constexpr const char* kHelper = ENCORE_PLATFORM_HELPER_CLASS;

// The desktop shell over a running scene that holds the game's main layer, with the promotion
// lists as the game would have loaded them.
class HouseBannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::instance().reset();
    engine::Runtime::instance().setWinSize({720, 1280});
    engine::FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
    scene = engine::Scene::create();
    engine::Runtime::instance().runWithScene(scene);
    scene->addChild(MivoMainLayer::getInstance());
    // The shell comes last, over a scene that is already running and holds the main layer.
    makeShell(false);
  }
  void TearDown() override {
    // The shell goes first, so its destructor runs while the scene and the singletons still exist.
    shell.reset();
    engine::Runtime::instance().reset();
    forgetProcessSingletons();
  }
  void makeShell(bool linksOff) {
    // The shell was built on a reference to the old bridge, so it has to go before the bridge is
    // replaced.
    shell.reset();
    bridge = std::make_unique<engine::RegistryJavaBridge>();
    shell = std::make_unique<DesktopShell>(*bridge,
                                           DesktopShell::Options{.installedApps = {},
                                                                 .picturesFolder = "/nonexistent",
                                                                 .quit = {},
                                                                 .openLink = {},
                                                                 .linksOff = linksOff});
  }
  // The new-games list with these games; `withIcons` of them get their icon.
  static void loadGames(const std::vector<std::string>& names, size_t withIcons) {
    std::string apps;
    for (const std::string& name : names) {
      std::string package = name;
      // The link's id has no spaces: "Ice Rink Star" becomes com.IceRinkStar, while the name and
      // the picture's address keep them.
      std::erase(package, ' ');
      // The comma comes before every entry but the first, which keeps the array valid JSON. Names
      // go in unescaped, so one with a quote or backslash would break it.
      apps += (apps.empty() ? "" : ",") + std::string(R"({"app_id":1,"app_name":")") + name +
              R"(","app_link":"https://play.google.com/store/apps/details?id=com.)" + package +
              R"(","app_image":"http://127.0.0.1:1/)" + name + R"(.png","is_recommend":0})";
    }
    AppManager::getInstance()->onResponse(true, "http_xin_app",
                                          R"({"code":200,"data":{"apps":[)" + apps + "]}}", "");
    engine::Image icon(8, 8);
    const std::vector<uint8_t> png = icon.encodePNG();
    // Icons go to the first games of the list, so withIcons must not be larger than the number of
    // names.
    for (size_t i = 0; i < withIcons; ++i) {
      AppManager::getInstance()->onIconResponse(true, "xin_" + names[i], png.data(), png.size(),
                                                "");
    }
  }
  void call(const char* method) { bridge->callStaticVoidMethod(kHelper, method, "()V"); }
  void advance(float seconds) {
    // Adding a half rounds to the nearest step: 0.5 s is 30 steps, and 1/60 s stays one step even
    // if the product lands just below 1.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      engine::Runtime::instance().step(1.0f / 60);
    }
  }
  // The banner as the game brings it: shown, loaded, the layers lifted.
  HouseBanner* bringBanner() {
    call("showBanner");
    advance(0.5f);
    liftScreenLayers(100);
    advance(kScreenLiftTime + 2.0f / 60);  // the band follows the layers a frame later
    // Null if the scene has no such child or it is of another type, so each test asserts on the
    // result before using it. The scene keeps the banner; the pointer is only borrowed.
    return dynamic_cast<HouseBanner*>(scene->getChildByName("shell_banner"));
  }
  void tap(engine::Vec2 point) {
    engine::EventDispatcher& input = engine::Runtime::instance().getEventDispatcher();
    input.dispatchTouchBegan(0, point);
    // A step between press and release lets the engine run a frame with the finger down.
    advance(1.0f / 60);
    input.dispatchTouchEnded(0, point);
    advance(1.0f / 60);
  }

  engine::Scene* scene = nullptr;
  std::unique_ptr<engine::RegistryJavaBridge> bridge;
  // Declared after the bridge it refers to, so it is also destroyed before it.
  std::unique_ptr<DesktopShell> shell;
};

TEST_F(HouseBannerTest, APlainBandUntilGamesWithIconsArriveThenOneGameAfterAnother) {
  loadGames({"Ice Rink Star", "Garden Fairy", "Sushi Chef"}, 0);
  HouseBanner* banner = bringBanner();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->shownName(), "") << "no icon yet: a plain band";
  EXPECT_FLOAT_EQ(banner->getPositionY(), 0) << "the band fills the space below the lifted game";

  // The same list again, now with two icons of three. The banner is already up and has to pick
  // them up without another showBanner.
  loadGames({"Ice Rink Star", "Garden Fairy", "Sushi Chef"}, 2);
  advance(1.1f);
  EXPECT_EQ(banner->shownName(), "Ice Rink Star");
  advance(HouseBanner::kTurn);
  EXPECT_EQ(banner->shownName(), "Garden Fairy");
  advance(HouseBanner::kTurn);
  EXPECT_EQ(banner->shownName(), "Ice Rink Star") << "only games with an icon, in turn";
}

TEST_F(HouseBannerTest, ATapOnTheGameGoesThroughTheGateAndTheBandHoldsItsTouches) {
  loadGames({"Ice Rink Star"}, 1);
  HouseBanner* banner = bringBanner();
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(banner->shownName(), "Ice Rink Star");
  // Halfway across the screen and halfway up the 100 points the layers were lifted by.
  tap({360, 50});
  EXPECT_NE(scene->getChildByName("parent_gate"), nullptr);
  EXPECT_TRUE(shell->openedLinks().empty());
}

TEST_F(HouseBannerTest, ItSlidesAwayWithTheLayersAndTakesNoTapMeanwhile) {
  loadGames({"Ice Rink Star"}, 1);
  HouseBanner* banner = bringBanner();
  ASSERT_NE(banner, nullptr);
  call("hideBanner");
  liftScreenLayers(0);
  // Halfway through the slide the band is still partly on screen. If it has sunk by 50 of its 100
  // points, it covers y 0 to 50, so the tap at y 10 would land on it.
  advance(kScreenLiftTime / 2);
  EXPECT_LT(banner->getPositionY(), 0);
  EXPECT_GT(banner->getPositionY(), -100);
  tap({360, 10});
  EXPECT_EQ(scene->getChildByName("parent_gate"), nullptr);
  // Once the slide is over the band has left the scene, so the banner pointer must not be used
  // from here on.
  advance(kScreenLiftTime);
  EXPECT_EQ(scene->getChildByName("shell_banner"), nullptr);
}

TEST_F(HouseBannerTest, WithLinksOffTheBandStaysPlain) {
  makeShell(true);
  loadGames({"Ice Rink Star"}, 1);
  HouseBanner* banner = bringBanner();
  ASSERT_NE(banner, nullptr);
  // A whole turn passes, so the empty name cannot be put down to looking too early.
  advance(HouseBanner::kTurn);
  EXPECT_EQ(banner->shownName(), "");
  tap({360, 50});
  EXPECT_EQ(scene->getChildByName("parent_gate"), nullptr);
}

}  // namespace
