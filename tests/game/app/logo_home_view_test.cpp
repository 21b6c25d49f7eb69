// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/home_view.h"
#include "game/app/logo_view.h"
#include "game/app/main_layer.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/policy/policy_button_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// The game launched after consent: the logo screen is built at once.
void launchAfterConsent(GameHarness& game) {
  // Must be stored before the launch, which would otherwise show the consent view and leave no
  // logo to test.
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
}

// The home screen, built at once in place of the logo.
HomeView* showHome(GameHarness& game) {
  launchAfterConsent(game);
  MivoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
  // Null if the main layer holds some other view, so callers assert the result before using it.
  return dynamic_cast<HomeView*>(MivoMainLayer::getInstance()->getUINode());
}

using LogoViewTest = GameTest;

TEST_F(LogoViewTest, ShowsTheLogoAsksForTheSplashAfterHalfASecondAndWaitsForItsClose) {
  launchAfterConsent(game);
  auto* logo = dynamic_cast<LogoView*>(MivoMainLayer::getInstance()->getUINode());
  ASSERT_NE(logo, nullptr);
  // The two pictures are told apart by index below: the first uses the big scale for 680 by 1024,
  // the second the small scale for 643 by 571.
  ASSERT_EQ(logo->getChildrenCount(), 2u);
  const float big = MivoScreenManager::getInstance()->getScreenBigScale(680, 1024);
  const float small = MivoScreenManager::getInstance()->getScreenSmallScale(643, 571);
  EXPECT_FLOAT_EQ(logo->getChildren()[0]->getScale(), big);
  EXPECT_FLOAT_EQ(logo->getChildren()[1]->getScale(), small);
  for (engine::Node* picture : logo->getChildren()) {
    // The middle of the 720 by 1280 layout space.
    EXPECT_EQ(picture->getPosition(), engine::Vec2(360, 640));
  }

  // Brackets the half second: no request at 0.45 s, one at 0.55 s.
  game.advance(0.45f);
  EXPECT_EQ(game.shell().count("showSplash"), 0);
  game.advance(0.1f);
  EXPECT_EQ(game.shell().count("showSplash"), 1);

  // Taps do nothing; only the shell's report ends the screen.
  game.tap({360, 640});
  // A long wait shows that the screen has no timeout of its own and does not ask for the splash
  // again.
  game.advance(10);
  EXPECT_EQ(currentScene(), SCENE_LOGO);
  EXPECT_EQ(game.shell().count("showSplash"), 1);

  MivoSDKManager::onSplashClose();
  // After the close report the change to the home screen takes up to 1.6 s; the last 0.05 s is
  // margin.
  game.advance(0.5f + 1.1f + 0.05f);
  EXPECT_EQ(currentScene(), SCENE_HOME);
  EXPECT_NE(dynamic_cast<HomeView*>(MivoMainLayer::getInstance()->getUINode()), nullptr);
}

class HomeViewTest : public GameTest {
 protected:
  // Finds a direct child of the loaded layout by name. Gives null while no home screen is built,
  // so tests assert the result before using it.
  engine::Node* part(const char* name) const {
    return home && home->getUINode() ? home->getUINode()->getChildByName(name) : nullptr;
  }
  HomeView* home = nullptr;
};

TEST_F(HomeViewTest, BuildsItsBackgroundInTheBackgroundLayerAndTheNoticeAtTheBottom) {
  home = showHome(game);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(home->getUIBgNode(), nullptr);
  // The background hangs in its own layer while the layout hangs under the view, so the two have
  // different parents and removing one does not by itself remove the other.
  EXPECT_EQ(home->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  EXPECT_EQ(home->getUINode()->getParent(), home);
  ASSERT_NE(part("common"), nullptr);
  EXPECT_FALSE(part("common")->isVisible());

  // Counted by type, since a lookup that stopped at the first match would miss a duplicate.
  int policyButtons = 0;
  for (engine::Node* child : home->getChildren()) {
    if (dynamic_cast<YinSiZhengCeShuPingView*>(child)) {
      ++policyButtons;
      EXPECT_FLOAT_EQ(child->getPositionY(), 25);
    }
  }
  EXPECT_EQ(policyButtons, 1);

  // The notice is found by position: it has to be the last child added to the view.
  engine::Node* notice = home->getChildren().back();
  const float small = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  EXPECT_FLOAT_EQ(notice->getScale(), small * 0.33f);
  EXPECT_EQ(notice->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(notice->getPosition(), engine::Vec2(360, 5));
}

TEST(HomeViewLayoutTest, OnTallScreensEverythingButCommonSits100PointsHigher) {
  struct Case {
    engine::Size window;
    float lift;
  };
  // Width divided by height decides. 720/1280 is 0.5625 and 580/1000 sits exactly on the limit, so
  // both are lifted; 768/1024 is 0.75 and stays.
  for (const Case& c : {Case{{720, 1280}, 100},  // 0.5625
                        Case{{580, 1000}, 100},  // exactly 0.58
                        Case{{768, 1024}, 0}}) {
    SCOPED_TRACE(c.window.width);
    GameHarness game({.window = c.window});
    HomeView* home = showHome(game);
    ASSERT_NE(home, nullptr);
    game.advance(1);  // the title has dropped into its place
    // A second copy of the layout, loaded with the same alignment and scale, gives the positions
    // before any lift. The expected height is that position plus the lift, which keeps the test
    // independent of the numbers in the layout.
    engine::Node* layout = MivoReaderManager::getNodeFromStudio680_1024(
        "kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
    ASSERT_NE(layout, nullptr);
    for (const char* name : {"title", "start", "girl", "yanpi", "common"}) {
      const float lift = std::string(name) == "common" ? 0 : c.lift;
      EXPECT_NEAR(home->getUINode()->getChildByName(name)->getPositionY(),
                  layout->getChildByName(name)->getPositionY() + lift, 0.01f)
          << name;
    }
  }
}

TEST_F(HomeViewTest, TheTitleDropsWithASquashAndTheSingerBlinksEvery2Point1Seconds) {
  home = showHome(game);
  engine::Node* title = part("title");
  engine::Node* eyelid = part("yanpi");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(eyelid, nullptr);
  // Read before any time passes, while the title still waits 300 points above its resting place.
  const float rest = title->getPositionY() - 300;

  game.advance(0.5f);
  EXPECT_NEAR(title->getPositionY(), rest, 0.01f);
  // The squash runs in steps of 0.1 s after the drop: wide and flat at 0.6 s, narrow and tall at
  // 0.7 s, back to normal at 0.8 s.
  game.advance(0.1f);
  EXPECT_NEAR(title->getScaleX(), 1.1f, 0.01f);
  EXPECT_NEAR(title->getScaleY(), 0.8f, 0.01f);
  game.advance(0.1f);
  EXPECT_NEAR(title->getScaleX(), 0.9f, 0.01f);
  EXPECT_NEAR(title->getScaleY(), 1.1f, 0.01f);
  game.advance(0.1f);
  EXPECT_FLOAT_EQ(title->getScale(), 1);

  // The eyelid closes for 0.1 s after every 2 s open (0.8 s have passed).
  game.advance(1.15f);
  // Now at 1.95 s, just before the first blink. The next checks fall at 2.05 s, inside it, and at
  // 2.15 s, after it.
  EXPECT_FALSE(eyelid->isVisible());
  game.advance(0.1f);
  EXPECT_TRUE(eyelid->isVisible());
  game.advance(0.1f);
  EXPECT_FALSE(eyelid->isVisible());
  // Reaches 4.15 s. The second blink runs from 4.1 to 4.2 s, so a visible eyelid here confirms the
  // period of 2.1 s and not just a single blink.
  game.advance(2);
  EXPECT_TRUE(eyelid->isVisible());
}

TEST_F(HomeViewTest, StartPopsAndSwitchesToTheMapOnceEvenWhenTappedTwice) {
  home = showHome(game);
  engine::Node* start = part("start");
  ASSERT_NE(start, nullptr);
  // Start begins at scale zero, so the two seconds that follow let it grow before it is tapped.
  EXPECT_FLOAT_EQ(start->getScale(), 0);
  game.advance(2);
  game.audio().clearCalls();

  game.tap({5, 5});  // beside start: nothing
  game.advance(0.5f);
  EXPECT_EQ(currentScene(), SCENE_HOME);

  // The base scale comes from a fresh copy of the layout, because the pulse keeps changing the
  // scale of the live button.
  const float base =
      MivoReaderManager::getNodeFromStudio680_1024("kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL)
          ->getChildByName("start")
          ->getScale();
  game.tapNode("MivoMainLayer/*/*/start");
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
  EXPECT_EQ(particlesInEffectLayer(), 1);
  EXPECT_NEAR(start->getScale(), base, 0.01f) << "the pulse stops at the base scale";
  game.advance(0.1f);
  game.tapNode("MivoMainLayer/*/*/start");  // refused: start was pressed already
  game.advance(0.1f);
  // 0.2 s after the press the pop has reached its peak, undisturbed by the second tap halfway
  // through.
  EXPECT_NEAR(start->getScale(), base * 1.2f, 0.01f);
  game.advance(0.15f);
  // 0.35 s after the press; the next step reaches 0.45 s, so the two checks enclose the change.
  EXPECT_EQ(currentScene(), SCENE_HOME);
  game.advance(0.1f);
  EXPECT_EQ(currentScene(), SCENE_MAP) << "0.4 s after the press";

  // Long enough for a second change of screen to show itself. One map call and one click sound
  // mean that the refused tap had no effect at all.
  game.advance(3);
  EXPECT_EQ(game.shell().count("showNativeMap"), 1);
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
}

}  // namespace
