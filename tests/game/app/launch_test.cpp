// SPDX-License-Identifier: MIT
#include "game/app/app_delegate.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/button_layer.h"
#include "game/app/consent_view.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/view/effect_layer.h"

namespace {

// Starts the game under a test harness and inspects what the launch leaves behind: the root scene,
// the screen in the main layer and the calls the shell recorded. Stored settings steer the launch,
// so a test writes them before calling launch; with yinsi_agree set the logo comes up, without it
// the consent view does. Time moves through advance, and background, foreground and back-key
// events go through the harness. Tests that need several launches or special options build their
// own harness instead of using the fixture's.
engine::Scene* runningScene() {
  return engine::Runtime::instance().getRunningScene();
}

int countChildrenNamed(engine::Node* parent, const std::string& name) {
  int n = 0;
  for (engine::Node* child : parent->getChildren()) n += child->getName() == name;
  return n;
}

// Recognises the view by its type, so a leftover consent view is counted even when getUINode
// already points at a newer one. Looks at direct children only.
int consentViewsInMainLayer() {
  int n = 0;
  for (engine::Node* child : MivoMainLayer::getInstance()->getChildren()) {
    n += dynamic_cast<YinSiView*>(child) != nullptr;
  }
  return n;
}

using LaunchTest = GameTest;

TEST_F(LaunchTest, BuildsOneRootSceneWithTheFiveLayersInOrderAndHiddenBannerPlaceholders) {
  // The height has to be known before the launch, which places the banner nodes from it: "150px"
  // gives the ads node its y of 150 and the strip its vertical scale of 15.
  game.shell().setBannerHeight("150px");
  game.launch();
  engine::Scene* scene = runningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(engine::Runtime::instance().getAnimationInterval(), 1.0f / 60);
  const auto& children = scene->getChildren();
  // Five layers plus the two banner nodes. The assertion ends the test before the indexing below
  // could run past the end.
  ASSERT_GE(children.size(), 7u);
  EXPECT_EQ(children[0], MivoBgLayer::getInstance());
  EXPECT_EQ(children[1], MivoMainLayer::getInstance());
  EXPECT_EQ(children[2], MivoButtonLayer::getInstance());
  EXPECT_EQ(children[3], MivoEffectLayer::getInstance());
  EXPECT_EQ(children[4], MivoUiLayer::getInstance());
  // The z orders are all equal, so the stacking of the layers rests on the order in which they
  // were added.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(children[i]->getLocalZOrder(), 0);

  engine::Node* strip = scene->getChildByName("banner_bg");
  engine::Node* ads = scene->getChildByName("__ads");
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(ads, nullptr);
  EXPECT_FALSE(strip->isVisible());
  EXPECT_FALSE(ads->isVisible());
  EXPECT_EQ(strip->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(strip->getPosition(), engine::Vec2(360, 0));
  // 72 and 15 are a tenth of the width 720 and of the banner height 150.
  EXPECT_FLOAT_EQ(strip->getScaleX(), 72);
  EXPECT_FLOAT_EQ(strip->getScaleY(), 15);
  EXPECT_EQ(ads->getAnchorPoint(), engine::Vec2(0.5f, 1));
  EXPECT_EQ(ads->getPosition(), engine::Vec2(360, 150));
  EXPECT_FLOAT_EQ(ads->getScale(), 1);
}

// A view that draws nothing, standing for the one the platform makes.
class BlankRenderer : public engine::Renderer {
 public:
  void beginFrame(engine::Size, engine::Color4B) override {}
  void endFrame() override {}
  void drawTriangles(engine::Texture2D*, std::span<const engine::Vertex>, std::span<const int>,
                     engine::BlendMode) override {}
  bool beginTarget(engine::Texture2D&, bool) override { return false; }
  void endTarget() override {}
  engine::Image readPixels() override { return engine::Image(); }
  void captureFrame(std::function<void(const engine::Image&)>) override {}
  engine::Size getOutputSize() const override { return engine::Size(); }
};

TEST(LaunchViewTest, WithoutAViewTheLaunchMakesOneNamedMyGameAndKeepsAViewItFinds) {
  // Static, so that both outlive the harness of either round while the runtime holds a plain
  // pointer to one. They are two objects because the last check tells them apart by address.
  static BlankRenderer made, found;
  for (const bool viewExists : {false, true}) {
    SCOPED_TRACE(viewExists ? "a view exists" : "no view yet");
    GameHarness game;
    // Has to come after the harness is built and before the launch, which looks for an existing
    // view.
    if (viewExists) engine::Runtime::instance().setRenderer(&found);
    std::vector<std::string> titles;
    AppDelegate* app = AppDelegate::createForProcess();
    app->setViewFactory([&](const std::string& title) -> engine::Renderer* {
      titles.push_back(title);
      return &made;
    });
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    // Comparing the whole list checks the title and the number of factory calls together: one call
    // without a view, none with one.
    EXPECT_EQ(titles,
              viewExists ? std::vector<std::string>{} : std::vector<std::string>{"My Game"});
    EXPECT_EQ(engine::Runtime::instance().getRenderer(), viewExists ? &found : &made);
  }
}

TEST_F(LaunchTest, FirstLaunchShowsTheConsentViewWithoutASwitchAndIgnoresTheBackKey) {
  game.launch();
  EXPECT_EQ(consentViewsInMainLayer(), 1);
  EXPECT_NE(dynamic_cast<YinSiView*>(MivoMainLayer::getInstance()->getUINode()), nullptr);
  // The consent view is put into the main layer without the screen manager, so no current scene is
  // recorded yet.
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_NONE);

  // After consent a single press already opens the dialog; here even two presses, with time for a
  // delayed reaction, must leave the scene without it.
  game.pressBack();
  game.pressBack();
  game.advance(0.1f);
  EXPECT_EQ(runningScene()->getChildByName("tuichu_view"), nullptr);
}

TEST(LaunchPreloadTest, TheFirstScreensPicturesAreDecodedBeforeTheLaunchAsks) {
  // Before consent the consent screen comes first; after it, the logo.
  struct Case {
    bool agreed;
    const char* picture;
  } cases[] = {{false, "yinsizhengce_res/bj.png"}, {true, "logo/logo_bj.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    GameHarness game;
    engine::Settings::instance().setBool("yinsi_agree", c.agreed);
    engine::TextureCache& cache = engine::TextureCache::instance();
    // Empties the cache so that a picture found later can only have come from this round's
    // preload.
    cache.removeAllTextures();
    AppDelegate::prepareLaunch();
    // Waits for the preloads that prepareLaunch started; without it the lookup could run before
    // the picture has arrived.
    cache.finishPreloads();
    // The reference keeps the texture alive through the launch. Its address therefore cannot be
    // given to a second copy, and the pointer comparison below proves that the picture was not
    // decoded again.
    engine::RefPtr<engine::Texture2D> decoded(cache.getTextureForKey(c.picture));
    ASSERT_TRUE(decoded);
    EXPECT_NE(cache.getTextureForKey("common/mainbtn_home.png"), nullptr) << "the buttons too";
    game.launch();
    EXPECT_EQ(cache.getTextureForKey(c.picture), decoded.get()) << "built from it";
  }
}

TEST_F(LaunchTest, EveryResumeBeforeConsentRebuildsExactlyOneConsentView) {
  game.launch();
  // Held, so that a new view cannot reuse its address.
  engine::RefPtr<engine::Node> first(MivoMainLayer::getInstance()->getUINode());
  // Two rounds, because a resume that added a view without removing the old one would pile them
  // up.
  for (int i = 0; i < 2; ++i) {
    game.sendToBackground();
    EXPECT_FALSE(engine::Runtime::instance().isAnimating());
    game.advance(0.1f);
    game.bringToForeground();
    EXPECT_TRUE(engine::Runtime::instance().isAnimating());
    game.advance(0.1f);
    EXPECT_EQ(consentViewsInMainLayer(), 1);
    EXPECT_EQ(MivoMainLayer::getInstance()->getChildrenCount(), 1u);
  }
  EXPECT_NE(MivoMainLayer::getInstance()->getUINode(), first.get()) << "a fresh consent view";
  // The old view is out of the tree and lives on only through the reference held here.
  EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(LaunchTest, AfterConsentTheLaunchGoesToTheLogoAndResumeLeavesTheScreenAlone) {
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
  EXPECT_EQ(consentViewsInMainLayer(), 0);
  game.sendToBackground();
  game.bringToForeground();
  EXPECT_EQ(consentViewsInMainLayer(), 0);
}

TEST_F(LaunchTest, TwoBackPressesAfterConsentOpenExactlyOneExitDialogAboveEverything) {
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  engine::Node* popup = MivoBaseView::create();
  // An ordinary popup already in the UI layer, to show that the dialog goes above it: the dialog
  // must be the last child of the scene itself.
  MivoUiLayer::getInstance()->addChild(popup);
  game.pressBack();
  game.advance(0.05f);
  // The second press comes 0.05 s after the first, while the dialog is still new, and must not add
  // another one.
  game.pressBack();
  game.advance(0.5f);
  engine::Scene* scene = runningScene();
  EXPECT_EQ(countChildrenNamed(scene, "tuichu_view"), 1);
  EXPECT_EQ(scene->getChildren().back()->getName(), "tuichu_view");

  // Only the back key opens it.
  game.tapNode("tuichu_view/di/close");
  // Gives the closing dialog time to leave the scene before it is counted. The next press must
  // then open a new one, so the guard against doubles has to be released on closing.
  game.advance(0.6f);
  EXPECT_EQ(countChildrenNamed(scene, "tuichu_view"), 0);
  game.pressBack();
  EXPECT_EQ(countChildrenNamed(scene, "tuichu_view"), 1);
}

TEST_F(LaunchTest, TheExitDialogQuitsThroughThePlatformAndBlocksTheScreenBehind) {
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  struct Counting : MivoBaseView {
    // The comma expression counts the touch and then claims it by returning true.
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++touches, true; }
    int touches = 0;
  };
  auto* screen = createView<Counting>();
  MivoMainLayer::getInstance()->addUINode(screen);
  game.pressBack();
  // A corner away from the dialog's buttons. The screen behind would count the touch if the dialog
  // let it through.
  game.tap({5, 5});
  EXPECT_EQ(screen->touches, 0);
  game.tapNode("tuichu_view/di/tuichu");
  // Quitting is handed to the shell as a single onExit call; the game does not take its own dialog
  // down.
  EXPECT_EQ(game.shell().count("onExit"), 1);
  EXPECT_NE(runningScene()->getChildByName("tuichu_view"), nullptr) << "the dialog stays";
}

TEST_F(LaunchTest, LaunchReadsTheStoredTrophyProgress) {
  engine::Settings::instance().setInt("trophy", 2);
  engine::Settings::instance().setInt("trophy3y", 640);
  game.launch();
  EXPECT_EQ(MivoData::getInstance()->getOpenTrophy(), 2);
  EXPECT_EQ(MivoData::getInstance()->getTrophy3Y(), 640);
}

TEST(LaunchHeadlessTest, TheLaunchedGameDrawsFramesOfTheWindowSize) {
  // The window is half the 720-wide layout space, so a frame measured in layout units instead of
  // window pixels would fail the size checks.
  GameHarness game({.window = {360, 640}, .headlessRenderer = true});
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  // Opens the exit dialog first, so the captured frame is drawn with a dialog over the logo
  // screen.
  game.pressBack();
  const engine::Image frame = game.captureFrame();
  EXPECT_EQ(frame.getWidth(), 360);
  EXPECT_EQ(frame.getHeight(), 640);
}

}  // namespace
