// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/button_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/trophies/print_screen_manager.h"
#include "game/trophies/print_screen_view.h"
#include "game/view/effect_layer.h"

namespace {

constexpr const char* kHelperClass = ENCORE_PLATFORM_HELPER_CLASS;
// JNI signature of a method that takes nothing and returns a string. Registering and unregistering
// must name the same signature, or they would refer to different methods.
constexpr const char* kTextAnswer = "()Ljava/lang/String;";

// The photo popup of a launched game on a step screen; the shell names a picture file in this
// test's own folder.
class PrintScreenTest : public ::testing::Test {
 protected:
  // The body relies on `game` being built already: its settings folder gives the path, and the
  // method and setting are in place before launch. The options parameter lets a derived fixture
  // choose another window or renderer.
  explicit PrintScreenTest(GameHarness::Options options = {}) : game(options) {
    picture = (std::filesystem::path(game.settingsFolder()) / "photo.png").string();
    // The answer is read from `picture` at each call, not fixed here, so a test can change what
    // the platform replies simply by assigning the member.
    game.shell().bridge().registerMethod(kHelperClass, "getSDPictures", kTextAnswer,
                                         [this](const auto&) { return picture; });
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    // The second argument asks for a switch without the loading view. The half second afterwards
    // lets the step screen settle before a test opens the popup.
    MivoScreenManager::getInstance()->changeScene(SCENE_MASK, false);
    game.advance(0.5f);
  }

  PrintScreenView* openPopup() {
    // Opens the popup the way the game does, through the effect layer, and then looks it up among
    // that layer's children. The result is null if no popup was added.
    MivoEffectLayer::getInstance()->addPrintScreen();
    return popup();
  }
  // The open photo popup, if any.
  static PrintScreenView* popup() {
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      if (auto* view = dynamic_cast<PrintScreenView*>(child)) return view;
    }
    return nullptr;
  }
  static int popups() {
    int n = 0;
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      n += dynamic_cast<PrintScreenView*>(child) != nullptr;
    }
    return n;
  }
  // Needs an open popup, since the result of popup() is used unchecked. Tests that close the popup
  // must not ask for its parts afterwards.
  static engine::Node* part(const char* name) { return popup()->getUINode()->getChildByName(name); }
  void tapPart(const char* name) {
    // Half the content size in the part's own space is its centre whatever its scale or anchor.
    // The tap is then sent as a screen point, so a hidden or covered button is not triggered by
    // force.
    const engine::Size size = part(name)->getContentSize();
    game.tap(part(name)->convertToWorldSpace({size.width / 2, size.height / 2}));
  }
  // Counts run from the start of the test, so tests that loop or repeat an action take a value
  // first and compare differences.
  int calls(const char* method) { return game.shell().count(method); }
  bool pictureWritten() const { return std::filesystem::exists(picture); }

  GameHarness game;
  std::string picture;
};

TEST_F(PrintScreenTest, ThePopupFramesTheCaptureWithOneUndistortedActionButton) {
  // Drops the sounds of the launch, so that the shutter sound counted below belongs to this popup
  // alone.
  game.audio().clearCalls();
  PrintScreenView* view = openPopup();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(game.audio().count("playEffect", "xiangji.mp3"), 1);

  engine::RenderTexture* capture = MivoPrintScreenManager::getInstance()->getCapture();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->getParent(), part("png"));
  EXPECT_EQ(capture->getContentSize().width, 720);
  EXPECT_EQ(capture->getContentSize().height, 1280);
  engine::Node* core = part("core");
  // The capture is as large as the window, 720 x 1280, and is shrunk to the size "core" has in the
  // layout. Each axis gets its own factor: core size * core scale / window size.
  EXPECT_NEAR(capture->getScaleX(), core->getContentSize().width * core->getScaleX() / 720, 1e-5f);
  EXPECT_NEAR(capture->getScaleY(), core->getContentSize().height * core->getScaleY() / 1280,
              1e-5f);

  // The layout is stretched to 720 x 1280: wider scale up (1280/1024) than across (720/680).
  const float ux = view->getUINode()->getScaleX(), uy = view->getUINode()->getScaleY();
  // Across, 720 / 680 = 1.059; up, 1280 / 1024 = 1.25. If both were equal, the correction checked
  // below would be 1 and the test would prove nothing.
  ASSERT_LT(ux, uy);
  for (const char* button : {"close", "email", "photo"}) {
    SCOPED_TRACE(button);
    EXPECT_NEAR(part(button)->getScaleX(), 1, 1e-5f);
    // Only the height is corrected: 1.059 / 1.25 = 0.847. On screen that gives 0.847 * 1.25 =
    // 1.059, the same as the width.
    EXPECT_NEAR(part(button)->getScaleY(), ux / uy, 1e-5f);
    // On screen the button is as wide as it is high at design size.
    EXPECT_NEAR(part(button)->getScaleX() * ux, part(button)->getScaleY() * uy, 1e-5f);
  }
  EXPECT_FALSE(part("email")->isVisible());
  // With the e-mail button hidden, the photo button moves to the middle of the two places: (250 +
  // 430) / 2 = 340.
  EXPECT_NEAR(part("photo")->getPositionX(), (250 + 430) / 2.0f, 1e-4f) << "between the pair";
}

TEST_F(PrintScreenTest, ThreePhotoTapsWriteOneFileInTheNextFrameAndAskForThreeSaves) {
  openPopup();
  game.advance(0.1f);
  tapPart("photo");
  // The path is requested during the tap itself, while the request to save follows 0.3 s later.
  // The steps of 0.25 s and 0.1 s put one check on each side of that delay.
  EXPECT_EQ(calls("getSDPictures"), 1);
  EXPECT_EQ(calls("savePrintScreen"), 0) << "not before 0.3 s";
  game.advance(0.25f);
  EXPECT_EQ(calls("savePrintScreen"), 0);
  game.advance(0.1f);
  EXPECT_EQ(calls("savePrintScreen"), 1);

  // Both taps come after the file has been written, so neither asks for a path again, but each
  // still schedules its own save request: 1 + 2 = 3.
  tapPart("photo");
  tapPart("photo");
  game.advance(0.4f);
  EXPECT_EQ(calls("getSDPictures"), 1) << "the capture is written once";
  EXPECT_EQ(calls("savePrintScreen"), 3) << "every tap asks the platform";
  EXPECT_EQ(popups(), 1) << "the photo button leaves the popup open";
}

TEST_F(PrintScreenTest, CloseRemovesThePopupAndTouchesNeverPassThroughIt) {
  openPopup();
  game.advance(0.1f);
  // Where the settings button is: the open popup claims the touch, the column stays folded.
  game.tapNode("MivoButtonLayer/button_menu/set_on");
  game.advance(0.5f);
  EXPECT_TRUE(game.find("MivoButtonLayer/button_menu/set_on")->isVisible());
  EXPECT_EQ(calls("getSDPictures") + calls("savePrintScreen"), 0);
  // The hidden e-mail button is never hit.
  tapPart("email");
  // Longer than the 0.3 s delay, so a save request started by mistake would have arrived before
  // the check.
  game.advance(0.5f);
  EXPECT_EQ(calls("savePrintScreen"), 0);
  EXPECT_EQ(popups(), 1);

  tapPart("close");
  // The popup is gone as soon as the tap returns; no frame has to pass first.
  EXPECT_EQ(popups(), 0);
}

TEST_F(PrintScreenTest, ClosingBringsTheBannerBackOnlyWhenItShowedAtOpening) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    // Hiding first gives both rounds the same starting point, whatever the launch or the previous
    // round left behind.
    MivoSDKManager::hideBanner();
    if (shown) MivoSDKManager::showBanner();
    ASSERT_EQ(MivoData::getInstance()->getBannerVisible(), shown);
    // Taken after the setup's own showBanner, so the difference below counts only the call made by
    // closing the popup.
    const int showsBefore = calls("showBanner");
    openPopup();
    EXPECT_FALSE(MivoData::getInstance()->getBannerVisible()) << "hidden for the photo";
    // The popup keeps the state it found at opening. By closing time the banner is hidden in both
    // rounds, so the current state could no longer tell them apart.
    EXPECT_EQ(popup()->getBannerWasVisible(), shown);
    game.advance(0.1f);
    tapPart("close");
    EXPECT_EQ(MivoData::getInstance()->getBannerVisible(), shown);
    EXPECT_EQ(calls("showBanner") - showsBefore, shown ? 1 : 0);
  }
}

TEST_F(PrintScreenTest, ASecondPopupReusesTheCaptureAndWritesItAgain) {
  engine::LogCapture log;
  openPopup();
  EXPECT_EQ(log.count("no parent"), 0) << "the first capture has no frame to leave";
  game.advance(0.1f);
  tapPart("photo");
  engine::RenderTexture* first = MivoPrintScreenManager::getInstance()->getCapture();
  tapPart("close");
  game.advance(0.5f);

  openPopup();
  // The manager keeps the capture after its popup has gone. The second popup moves the same object
  // into its own frame instead of making another.
  EXPECT_EQ(MivoPrintScreenManager::getInstance()->getCapture(), first);
  EXPECT_EQ(first->getParent(), part("png"));
  // Opening clears the saved mark. If it stayed set, the photo tap below would skip the write, and
  // the path would have been asked for only once.
  EXPECT_FALSE(MivoPrintScreenManager::getInstance()->getSaved());
  game.advance(0.1f);
  tapPart("photo");
  EXPECT_EQ(calls("getSDPictures"), 2);
}

TEST_F(PrintScreenTest, WithoutTheGalleryMethodsTheCallsAreSkipped) {
  game.shell().bridge().unregisterMethod(kHelperClass, "getSDPictures", kTextAnswer);
  openPopup();
  game.advance(0.1f);
  tapPart("photo");
  game.advance(0.4f);
  EXPECT_FALSE(pictureWritten());
  // A missing path method does not hold back the save request, unlike a write that was tried and
  // failed, after which the platform is not asked at all.
  EXPECT_EQ(calls("savePrintScreen"), 1) << "still asked, 0.3 s after the tap";

  game.shell().bridge().unregisterMethod(kHelperClass, "savePrintScreen", "()V");
  tapPart("photo");
  game.advance(0.4f);
  // The count stays at the 1 of the first tap: with the method gone, the second request is dropped
  // without harm to the popup.
  EXPECT_EQ(calls("savePrintScreen"), 1);
  EXPECT_EQ(popups(), 1);
}

TEST_F(PrintScreenTest, AFailedWriteIsNotReportedAsSavedAndTheNextTapTriesAgain) {
  // Two answers that cannot lead to a file. In the second the folder does not exist, so the path
  // is given but the write fails.
  for (std::string answer : {std::string(), game.settingsFolder() + "/no/such/folder/p.png"}) {
    SCOPED_TRACE(answer);
    picture = answer;
    openPopup();
    game.advance(0.1f);
    engine::LogCapture log;
    const int saves = calls("savePrintScreen");
    const int asks = calls("getSDPictures");
    tapPart("photo");
    game.advance(0.4f);
    // The two messages belong to different causes, so their sum must be 1: each round logs one of
    // them, not both.
    EXPECT_EQ(log.count("picture file") + log.count("cannot write"), 1);
    EXPECT_EQ(log.count("the gallery is not told"), 1);
    EXPECT_EQ(calls("savePrintScreen"), saves);
    EXPECT_FALSE(MivoPrintScreenManager::getInstance()->getSaved());

    picture = game.settingsFolder() + "/retry.png";
    tapPart("photo");
    game.advance(0.4f);
    // One request from the failed tap and one from the retry. The failure leaves the saved mark
    // unset, which is why the second tap tries again.
    EXPECT_EQ(calls("getSDPictures") - asks, 2) << "the second tap asks for a path again";
    EXPECT_EQ(calls("savePrintScreen") - saves, 1);
    EXPECT_TRUE(MivoPrintScreenManager::getInstance()->getSaved());
    // The popup has to go before the next round opens its own, since popup() returns the first one
    // it finds.
    tapPart("close");
    game.advance(0.5f);
  }
}

// Pixels, drawn by the headless renderer on a small window.
class PrintScreenPixelsTest : public PrintScreenTest {
 protected:
  PrintScreenPixelsTest() : PrintScreenTest({.window = {360, 640}, .headlessRenderer = true}) {}

  // A plain opaque square of `color` with its centre at `at`, added to `layer` on top.
  static void addSquare(engine::Node* layer, engine::Vec2 at, engine::Color4B color) {
    // The sprite's default anchor is its centre, so each square reaches 20 points to either side
    // of its spot. The spots lie at least 120 points apart and the squares do not overlap.
    engine::Image pixels(40, 40);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) pixels.setPixel(x, y, color);
    }
    engine::Sprite* square =
        engine::Sprite::createWithTexture(engine::Texture2D::createWithImage(pixels));
    square->setPosition(at);
    layer->addChild(square, 1000);
  }
  // The pixel at a world point of a picture of the window (top row first).
  static engine::Color4B at(const engine::Image& image, engine::Vec2 point) {
    // World y grows upwards and image rows downwards, so the row is flipped: in a picture 640
    // high, y = 100 is read from row 640 - 1 - 100 = 539. The picture must have the window's size.
    return image.getPixel(int(point.x), image.getHeight() - 1 - int(point.y));
  }
};

TEST_F(PrintScreenPixelsTest, ThePhotoHoldsTheScreenAndEffectsButNoButtonsNorPopups) {
  const engine::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      yellow{255, 255, 0, 255};
  const engine::Vec2 screen{60, 100}, effect{180, 100}, button{300, 100}, popupSpot{180, 300};
  addSquare(MivoMainLayer::getInstance(), screen, red);
  addSquare(MivoEffectLayer::getInstance(), effect, green);  // like a hint hand or a burst
  addSquare(MivoButtonLayer::getInstance(), button, blue);
  addSquare(MivoUiLayer::getInstance(), popupSpot, yellow);
  const engine::Image frame = game.captureFrame();
  // Proves that the button and popup squares are visible before the photo. Without this, their
  // absence from the photo could simply mean that they were never drawn.
  ASSERT_EQ(at(frame, button), blue) << "the squares are on screen";
  ASSERT_EQ(at(frame, popupSpot), yellow);

  openPopup();
  game.advance(0.1f);
  tapPart("photo");
  EXPECT_FALSE(pictureWritten()) << "written by the next frame drawn, not at once";
  // A single frame is enough, because the write waits for the next drawing of the capture.
  game.advance(1.0f / 60);
  ASSERT_TRUE(pictureWritten());
  engine::Image photo;
  ASSERT_TRUE(photo.initWithFile(picture));
  ASSERT_EQ(photo.getWidth(), 360);
  ASSERT_EQ(photo.getHeight(), 640);
  EXPECT_EQ(at(photo, screen), red);
  EXPECT_EQ(at(photo, effect), green);
  // Only the square's colour is ruled out, since the test does not fix what the screen shows
  // underneath.
  EXPECT_NE(at(photo, button), blue);
  EXPECT_NE(at(photo, popupSpot), yellow);
}

}  // namespace
