// SPDX-License-Identifier: MIT
#include "game/app/button_layer.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/scene/menu.h"
#include "engine/scene/particle_system.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Drives the button layer of a whole launched game and checks where its buttons stand, when they
// show and what pressing them does. The fixture stores consent, launches the game and looks
// buttons up by name in the two menus. Tests then switch screens, tap nodes or call the layer
// directly, advance game time past the animations, and read node positions and the recorded audio
// and platform calls. Expected positions are computed from the size of the settings picture, so
// they follow the artwork.
constexpr float kSmall = 720.0f / 680;  // the small screen scale of a 720 x 1280 window

// The button layer of a launched game (after consent, so the logo is showing).
class ButtonLayerTest : public ::testing::Test {
 protected:
  // Consent has to be stored before the launch, or the game would open on the consent screen. The
  // layer is fetched only after the launch.
  explicit ButtonLayerTest(GameHarness::Options options = {}) : game(options) {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    layer = MivoButtonLayer::getInstance();
  }

  // Looks in the settings column first, then in the menu of the next button. Gives null when
  // neither has the name, and most callers use the result unchecked.
  engine::Node* button(const std::string& name) const {
    engine::Node* found = game.find("MivoButtonLayer/button_menu/" + name);
    if (!found) found = game.find("MivoButtonLayer/next_menu/" + name);
    return found;
  }
  engine::Node* moreGames() const { return game.find("MivoButtonLayer/more_games"); }
  engine::Node* menu() const { return game.find("MivoButtonLayer/button_menu"); }
  engine::Size picture(const std::string& name) const { return button(name)->getContentSize(); }
  // One step of the unfolded column: the picture's side plus a gap of 10, scaled to the screen. A
  // picture 100 wide would give 110 * 720 / 680, about 116.5.
  float ux() const { return (picture("set_on").width + 10) * kSmall; }
  float uy() const { return (picture("set_on").height + 10) * kSmall; }

  void showScene(CURRENTSCENE scene) {
    MivoScreenManager::getInstance()->changeScene(scene, false);
    game.advance(0.5f);
  }

  // Positions are relative to the button's own menu, so {0, 0} in the column is the place of the
  // settings button itself.
  void expectAt(const std::string& name, engine::Vec2 at, bool visible) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(button(name)->getPositionX(), at.x, 1e-3f);
    EXPECT_NEAR(button(name)->getPositionY(), at.y, 1e-3f);
    EXPECT_EQ(button(name)->isVisible(), visible);
  }

  GameHarness game;
  MivoButtonLayer* layer = nullptr;
};

TEST_F(ButtonLayerTest, VisibilityFollowsTheScreen) {
  struct Case {
    CURRENTSCENE scene;
    bool layerShown, nextShown, mapShown;
  };
  // The face-care, guitar and microphone steps hide the next button until they are done.
  const Case cases[] = {
      {SCENE_LOGO, false, true, true},       {SCENE_HOME, false, true, true},
      {SCENE_MAP, true, false, false},       {SCENE_MASK, true, false, true},
      {SCENE_MAKEUP, true, true, true},      {SCENE_GUITAR, true, false, true},
      {SCENE_MICROPHONE, true, false, true}, {SCENE_DRESSUP, true, true, true},
      {SCENE_TROPHY, true, true, true},      {SCENE_SHOW, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    showScene(c.scene);
    EXPECT_EQ(layer->isVisible(), c.layerShown);
    EXPECT_EQ(button("next")->isVisible(), c.nextShown);
    // Folded: settings-open and, where allowed, the map below it.
    expectAt("set_on", {0, 0}, true);
    // The open and close buttons share one place, and only one of them shows at a time.
    expectAt("set_off", {0, 0}, false);
    expectAt("map", {0, -uy()}, c.mapShown);
    for (const char* folded : {"home", "music_on", "music_off", "save", "common"}) {
      expectAt(folded, {0, 0}, false);
    }
    // Past the map, where the whole screen is worked on, it is tucked under the settings
    // button; elsewhere it hangs below the column.
    const bool tucked = c.scene > SCENE_MAP;
    // On the logo and home, where the map button is allowed, the distance is three steps plus 20.
    // On the map, which hides that button, it is two steps plus 20.
    const float below = tucked ? 0 : c.mapShown ? 3 * ux() + 20 : 2 * ux() + 20;
    EXPECT_NEAR(moreGames()->getPositionY(), menu()->getPositionY() - below, 1e-3f);
    EXPECT_EQ(moreGames()->isVisible(), !tucked);
    EXPECT_EQ(moreGames()->getRotation(), 0);
  }
}

TEST_F(ButtonLayerTest, CornersSitInTheWindowCornersScaledToTheScreen) {
  // Distance from the window's edges to the button's centre: half the picture plus a margin of 10,
  // scaled. A picture 100 wide would give 60 * 720 / 680, about 63.5.
  const float set = (picture("set_on").width / 2 + 10) * kSmall;
  EXPECT_NEAR(menu()->getPositionX(), set, 1e-3f);
  EXPECT_NEAR(menu()->getPositionY(), 1280 - set, 1e-3f);
  const float next = (picture("next").width / 2 + 10) * kSmall;
  EXPECT_NEAR(button("next")->getPositionX(), 720 - next, 1e-3f);
  EXPECT_NEAR(button("next")->getPositionY(), 1280 - next, 1e-3f);
  EXPECT_FLOAT_EQ(button("home")->getScale(), kSmall);
  EXPECT_EQ(button("home")->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
}

class NotchedButtonLayerTest : public ButtonLayerTest {
 protected:
  // Static because its result is passed to the base constructor, before this object's own part
  // exists.
  static GameHarness::Options notched() {
    GameHarness::Options options;
    // The area ends at 40 + 1160 = 1200, which leaves 80 of the 1280 points above it.
    options.safeArea = engine::Rect(0, 40, 720, 1160);  // 80 points cut off at the top
    return options;
  }
  NotchedButtonLayerTest() : ButtonLayerTest(notched()) {}
};

TEST_F(NotchedButtonLayerTest, CornersSitBelowTheNotch) {
  const float set = (picture("set_on").width / 2 + 10) * kSmall;
  // The notch moves the corner down by its 80 points but leaves the scale and the margin as they
  // are.
  EXPECT_NEAR(menu()->getPositionY(), 1280 - 80 - set, 1e-3f);
  const float next = (picture("next").width / 2 + 10) * kSmall;
  EXPECT_NEAR(button("next")->getPositionY(), 1280 - 80 - next, 1e-3f);
}

TEST_F(ButtonLayerTest, SettingsUnfoldsTheColumnAndAnyActionFoldsIt) {
  showScene(SCENE_MASK);
  game.tapNode("MivoButtonLayer/button_menu/set_on");
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
  // The waits add up: at 0.15 s the column still shows the open button, one frame before 0.3 s the
  // more-games button is near the end of its swing, at 0.35 s the column is in place, and at 0.4 s
  // the swing is back to 0.
  game.advance(0.15f);
  EXPECT_TRUE(button("set_on")->isVisible());
  EXPECT_FALSE(button("set_off")->isVisible());
  game.advance(0.15f - 1.0f / 60);
  EXPECT_LT(moreGames()->getRotation(), -50) << "swings out to -60 degrees while moving";
  game.advance(0.05f + 1.0f / 60);
  expectAt("set_on", {0, 0}, false);
  expectAt("set_off", {0, 0}, true);
  expectAt("home", {ux(), 0}, true);
  expectAt("music_on", {0, -uy()}, true);
  expectAt("music_off", {0, -uy()}, false);
  expectAt("common", {0, -2 * uy()}, true);
  expectAt("map", {0, -3 * uy()}, true);
  expectAt("save", {ux(), -uy()}, true);  // the camera, on step screens only
  // Unfolded, the button hangs five steps plus 20 below the menu, whereas folded on this screen it
  // sits right at the menu's height.
  EXPECT_NEAR(moreGames()->getPositionY(), menu()->getPositionY() - (5 * ux() + 20), 1e-3f);
  EXPECT_TRUE(moreGames()->isVisible()) << "out of its place under the settings button";
  game.advance(0.05f);
  EXPECT_NEAR(moreGames()->getRotation(), 0, 1e-3f);

  // The rating button folds the column, calls the platform, clicks.
  game.audio().clearCalls();
  game.tapNode("MivoButtonLayer/button_menu/common");
  EXPECT_EQ(game.shell().count("onCommon"), 1);
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
  game.advance(0.35f);
  expectAt("common", {0, 0}, false);
  expectAt("set_on", {0, 0}, true);
}

TEST_F(ButtonLayerTest, OnTheMapTheUnfoldedMoreGamesButtonHangsOneUnitHigher) {
  showScene(SCENE_MAP);
  layer->onSetOn();
  game.advance(0.5f);
  // Four steps here against five on a step screen.
  EXPECT_NEAR(moreGames()->getPositionY(), menu()->getPositionY() - (4 * ux() + 20), 1e-3f);
  EXPECT_FALSE(button("save")->isVisible()) << "no camera on the map";
}

TEST_F(ButtonLayerTest, TheCameraOpensThePhotoPopupAndFoldsTheColumn) {
  showScene(SCENE_MASK);
  game.tapNode("MivoButtonLayer/button_menu/set_on");
  game.advance(0.5f);
  game.audio().clearCalls();
  game.tapNode("MivoButtonLayer/button_menu/save");
  EXPECT_EQ(game.audio().count("playEffect", "xiangji.mp3"), 1);
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
  // The popup must be there right after the tap, while the column gets another half second to
  // fold.
  EXPECT_NE(game.find("MivoEffectLayer/*/root/photo"), nullptr);
  game.advance(0.5f);
  expectAt("save", {0, 0}, false);
}

TEST_F(ButtonLayerTest, MusicButtonsSwapInPlaceAndKeepTheColumnOpen) {
  showScene(SCENE_MAKEUP);
  layer->onSetOn();
  game.advance(0.5f);
  // A looping effect is started so that switching the sound off has something to cut besides the
  // click.
  MivoSoundManager::getInstance()->onPlayLoopEffect("chuifengji.mp3");
  game.audio().clearCalls();

  game.tapNode("MivoButtonLayer/button_menu/music_on");
  EXPECT_FALSE(MivoSoundManager::getInstance()->getIsSoundOn());
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
  EXPECT_TRUE(game.audio().playingEffects().empty()) << "the click and the loop are cut";
  game.advance(0.5f);
  expectAt("music_on", {0, -uy()}, false);
  expectAt("music_off", {0, -uy()}, true);
  expectAt("home", {ux(), 0}, true);

  game.audio().clearCalls();
  game.tapNode("MivoButtonLayer/button_menu/music_off");
  EXPECT_TRUE(MivoSoundManager::getInstance()->getIsSoundOn());
  // The opposite of switching off, where the click is still recorded and then cut.
  EXPECT_EQ(game.audio().count("playEffect"), 0) << "the click comes while sound is still off";
  expectAt("music_on", {0, -uy()}, true);
  expectAt("music_off", {0, -uy()}, false);

  // The column unfolds with the button matching the switch.
  layer->onSetOff();
  // The sound is switched off without touching the music buttons, so the column has to read the
  // switch when it unfolds instead of keeping the button it showed last.
  MivoSoundManager::getInstance()->onStopSound();
  layer->onSetOn();
  game.advance(0.5f);
  EXPECT_FALSE(button("music_on")->isVisible());
  EXPECT_TRUE(button("music_off")->isVisible());
}

TEST_F(ButtonLayerTest, HomeNextAndMapSwitchBehindTheLoadingView) {
  struct Case {
    const char* button;
    CURRENTSCENE target;
  };
  for (const Case& c :
       {Case{"home", SCENE_HOME}, Case{"next", SCENE_MAP}, Case{"map", SCENE_MAP}}) {
    SCOPED_TRACE(c.button);
    // Each pass starts again from the dress-up screen with the column open, since the previous
    // pass left for another screen and folded it.
    showScene(SCENE_DRESSUP);
    layer->onSetOn();
    game.advance(0.5f);
    game.audio().clearCalls();
    game.tapNode(std::string("MivoButtonLayer/") +
                 (c.button == std::string("next") ? "next_menu/" : "button_menu/") + c.button);
    EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), c.target);
    EXPECT_NE(game.find("MivoEffectLayer/*"), nullptr) << "the loading view covers the switch";
    EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
    // The last recorded call being the click shows that whatever the switch did to the audio came
    // before it.
    EXPECT_EQ(game.audio().calls().back().operation, "playEffect") << "clicked after the switch";
    game.advance(0.35f);
    EXPECT_FALSE(button("home")->isVisible()) << "folded";
    // Removes this pass's loading view. Otherwise the "*" lookup of the next pass would find the
    // old one and prove nothing.
    MivoEffectLayer::getInstance()->removeAllChildren();
  }
}

TEST_F(ButtonLayerTest, NoButtonCanBePressedOnTheLogoOrHome) {
  for (CURRENTSCENE scene : {SCENE_LOGO, SCENE_HOME}) {
    showScene(scene);
    game.audio().clearCalls();
    game.tapNode("MivoButtonLayer/button_menu/set_on");
    // The next button's own visible flag is set on these two screens, so it is the hidden layer
    // that has to stop the tap.
    game.tapNode("MivoButtonLayer/next_menu/next");
    EXPECT_EQ(game.audio().count("playEffect"), 0);
    EXPECT_EQ(MivoScreenManager::getInstance()->getCurrentScene(), scene);
  }
}

TEST_F(ButtonLayerTest, NextButtonShownAgainBurstsStarsWithABell) {
  showScene(SCENE_MICROPHONE);
  layer->onNextVisible(false);
  EXPECT_FALSE(button("next")->isVisible());
  // The screen may have sparkles of its own.
  const size_t effects = MivoEffectLayer::getInstance()->getChildrenCount();
  // Both counts are compared with their values before the call, because switching to the screen
  // may already have added effects or rung the bell.
  const int bells = game.audio().count("playEffect", "lingling.mp3");

  layer->onNextVisible(true);
  EXPECT_TRUE(button("next")->isVisible());
  // Must hold before the last child is taken below, as the list could otherwise be empty or end
  // with something else.
  ASSERT_EQ(MivoEffectLayer::getInstance()->getChildrenCount(), effects + 1);
  auto* burst =
      dynamic_cast<engine::ParticleSystem*>(MivoEffectLayer::getInstance()->getChildren().back());
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(burst->getPositionX(), button("next")->getPositionX(), 1e-3f);
  EXPECT_NEAR(burst->getPositionY(), button("next")->getPositionY(), 1e-3f);
  EXPECT_EQ(game.audio().count("playEffect", "lingling.mp3"), bells + 1);
}

TEST_F(ButtonLayerTest, InterstitialsAreAllowedAtMostOnceEveryThirtySeconds) {
  // A granted request starts the wait and a refused one does not restart it. The refusal at 10 s
  // leaves the count running, so at 31 s the next request is granted, although only 21 s have
  // passed since the refusal. That grant starts a new wait, and asking again at once is refused.
  EXPECT_TRUE(layer->getCanBeShowFull());
  game.advance(10);
  EXPECT_FALSE(layer->getCanBeShowFull());
  game.advance(21);
  EXPECT_TRUE(layer->getCanBeShowFull());
  EXPECT_FALSE(layer->getCanBeShowFull());
  // The timer lives on "cc_node", which screen switches leave alone.
  showScene(SCENE_MASK);
  game.advance(30);
  EXPECT_TRUE(layer->getCanBeShowFull());
}

TEST_F(ButtonLayerTest, AClosedBannerMayReturnAfterTwoMinutes) {
  MivoData::getInstance()->setBannerClose(true);
  // The flag is set in the data, and this call starts the two minutes after which the layer clears
  // it. At 119.9 s it is still set, at 120 s or just after it is gone.
  layer->setBannerClose();
  game.advance(119.9f);
  EXPECT_TRUE(MivoData::getInstance()->getBannerClose());
  game.advance(0.2f);
  EXPECT_FALSE(MivoData::getInstance()->getBannerClose());
}

}  // namespace
