// SPDX-License-Identifier: MIT
#include "game/app/consent_view.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/button_layer.h"
#include "game/app/logo_view.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/policy/policy_popup_view.h"
#include "game/support/game_harness.h"

namespace {

// Walks through the consent screen of a first launch: the terms panel, then the permission panel
// with its toggle, then the logo. Each test starts without stored consent, waits until a panel has
// popped in, taps its buttons by node path and reads the outcome from the settings, the recorded
// sounds and platform calls, and the current scene. Timing matters throughout, as taps made while
// a panel is still popping in are ignored. Relaunching the game shows what the stored consent
// changes at the next start.
constexpr const char* kTapSound = "yinsizhengce_res/tanjinkuang.mp3";

class ConsentViewTest : public GameTest {
 protected:
  void SetUp() override { game.launch(); }

  // The "*" stands for the view the main layer holds at the moment, so the same path would also
  // search a view that replaced the consent screen.
  engine::Node* node(const std::string& below) {
    return game.find("MivoMainLayer/*/root/" + below);
  }
  bool consentStored() { return engine::Settings::instance().getBool("yinsi_agree", false); }
  CURRENTSCENE scene() { return MivoScreenManager::getInstance()->getCurrentScene(); }
  int tapSounds() { return game.audio().count("playEffect", kTapSound); }

  // Past the opening pop: agree, and past the permission panel's pop.
  void agreeAndWait() {
    // Half a second for the terms panel and 0.35 s for the permission panel are the shortest waits
    // after which the tests below find taps accepted.
    game.advance(0.5f);
    game.tapNode("MivoMainLayer/*/root/di/agree");
    game.advance(0.35f);
  }
};

TEST_F(ConsentViewTest, OpensWithItsSoundAPoppingTermsPanelAndTheTogglePreset) {
  EXPECT_EQ(game.audio().count("playEffect", "yinsizhengce_res/tanchukuang.mp3"), 1);
  engine::Node* terms = node("di");
  ASSERT_NE(terms, nullptr);
  // The panel's position is relative to its parent, so it is converted before being compared with
  // the centre of the 720 x 1280 window.
  const engine::Vec2 centre = terms->getParent()->convertToWorldSpace(terms->getPosition());
  EXPECT_NEAR(centre.x, 360, 0.01);
  EXPECT_NEAR(centre.y, 640, 0.01);
  EXPECT_EQ(terms->getScale(), 0);
  EXPECT_FALSE(MivoButtonLayer::getInstance()->isVisible());
  EXPECT_FALSE(node("quanxian_root")->isVisible());
  EXPECT_FALSE(node("quanxian_root/btn_agree")->isVisible());
  EXPECT_TRUE(node("quanxian_root/btn_disagree")->isVisible());
  game.advance(0.5f);
  EXPECT_FLOAT_EQ(terms->getScale(), 1);
}

TEST_F(ConsentViewTest, TapsDuringThePopInsAreIgnoredAndEveryTouchIsClaimed) {
  // Brackets the end of the pop: a tap at 0.45 s does nothing, the same tap at 0.5 s is taken.
  game.advance(0.45f);
  game.tapNode("MivoMainLayer/*/root/di/agree");
  EXPECT_FALSE(consentStored());
  EXPECT_TRUE(node("di")->isVisible());

  game.advance(0.05f);
  game.tapNode("MivoMainLayer/*/root/di/agree");
  EXPECT_TRUE(consentStored()) << "stored at once, before the permission panel is confirmed";
  EXPECT_FALSE(node("di")->isVisible());
  EXPECT_TRUE(node("quanxian_root")->isVisible());
  EXPECT_EQ(node("quanxian_root")->getScale(), 0);

  // The same bracket for the second panel, ignored at 0.3 s and taken at 0.35 s.
  game.advance(0.3f);
  game.tapNode("MivoMainLayer/*/root/quanxian_root/btn_disagree");
  EXPECT_TRUE(node("quanxian_root/btn_disagree")->isVisible()) << "still popping in";
  game.advance(0.05f);
  EXPECT_FLOAT_EQ(node("quanxian_root")->getScale(), 1);
  game.tapNode("MivoMainLayer/*/root/quanxian_root/btn_disagree");
  EXPECT_FALSE(node("quanxian_root/btn_disagree")->isVisible());
  EXPECT_TRUE(node("quanxian_root/btn_agree")->isVisible());

  // A touch on no button is still claimed: nothing below the consent screen sees it.
  auto& input = engine::Runtime::instance().getEventDispatcher();
  bool reachedBelow = false;
  auto* below = engine::EventListenerTouchOneByOne::create();
  // The assignment both records the touch and returns true, so this listener would claim a touch
  // that reached it.
  below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return reachedBelow = true; };
  input.addEventListenerWithFixedPriority(below, 1);
  game.tap(engine::Vec2(5, 5));
  EXPECT_FALSE(reachedBelow);
  // The listener refers to a local variable, so it must be gone before the test returns.
  input.removeEventListener(below);
}

TEST_F(ConsentViewTest, DisagreeAsksToExitAndNeverStoresConsent) {
  game.advance(0.5f);
  game.tapNode("MivoMainLayer/*/root/di/disagree");
  EXPECT_EQ(game.shell().count("onExit"), 1);
  EXPECT_EQ(tapSounds(), 1);
  // Looks for the key itself, because consentStored() gives false both for a missing key and for a
  // stored false.
  EXPECT_EQ(engine::Settings::instance().entries().count("yinsi_agree"), 0u);
  game.relaunch();
  EXPECT_NE(dynamic_cast<YinSiView*>(MivoMainLayer::getInstance()->getUINode()), nullptr);
}

TEST_F(ConsentViewTest, ThePolicyLinkOpensThePopupAboveTheUnchangedConsentScreen) {
  game.advance(0.5f);
  game.tapNode("MivoMainLayer/*/root/di/yinsi_lianjie");
  engine::Scene* root = engine::Runtime::instance().getRunningScene();
  auto* popup = dynamic_cast<YinSiZhengCeKuangView*>(root->getChildren().back());
  ASSERT_NE(popup, nullptr) << "the topmost child of the running scene";
  EXPECT_EQ(tapSounds(), 1);
  EXPECT_TRUE(node("di")->isVisible());
  EXPECT_FALSE(consentStored());
  EXPECT_EQ(game.shell().count("hideBanner"), 0) << "no banner on the consent screen";
}

TEST_F(ConsentViewTest, ConfirmingRequestsPermissionsOnlyWhenTheToggleIsLeftOn) {
  struct Case {
    // The toggle starts on, so an even number of taps leaves it on and an odd number turns it off.
    int toggles;
    int permissionRequests;
    // Only zero or not zero is looked at; the 0.5 s itself is checked by the steps further down.
    float logoAfter;  // seconds after the confirming tap
  } cases[] = {{0, 1, 0.5f}, {1, 0, 0.0f}, {2, 1, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggles);
    // The previous pass stored consent, which would make the relaunch skip the screen under test.
    engine::Settings::instance().setBool("yinsi_agree", false);
    game.relaunch();
    agreeAndWait();
    for (int i = 0; i < c.toggles; ++i) {
      // The two buttons take turns in showing the toggle, starting with btn_disagree, so each tap
      // goes to the one now visible.
      game.tapNode(i % 2 == 0 ? "MivoMainLayer/*/root/quanxian_root/btn_disagree"
                              : "MivoMainLayer/*/root/quanxian_root/btn_agree");
    }
    game.tapNode("MivoMainLayer/*/root/quanxian_root/btn_ok");
    // One sound each for agreeing and confirming plus one per toggle: 2, 3 and 4 in the three
    // passes, counted anew after each relaunch.
    EXPECT_EQ(tapSounds(), 2 + c.toggles);
    if (c.logoAfter == 0) {
      EXPECT_EQ(scene(), SCENE_LOGO);
    } else {
      EXPECT_FALSE(node("quanxian_root")->isVisible());
      // Running times after the tap: no request at 0.15 s, requested by 0.25 s, no logo yet at
      // 0.45 s, logo by 0.55 s.
      game.advance(0.15f);
      EXPECT_EQ(game.shell().count("showAuthority"), 0);
      game.advance(0.1f);
      EXPECT_EQ(game.shell().count("showAuthority"), 1);
      game.advance(0.2f);
      EXPECT_EQ(scene(), SCENE_NONE);
      game.advance(0.1f);
      EXPECT_EQ(scene(), SCENE_LOGO);
      // Shown by hand, so that the later hiding can be seen at all.
      MivoButtonLayer::getInstance()->setVisible(true);
      game.advance(0.2f);
      EXPECT_FALSE(MivoButtonLayer::getInstance()->isVisible()) << "hidden 0.2 s after the logo";
    }
    // Another second leaves room for a late or repeated request to show up in the count.
    game.advance(1);
    EXPECT_EQ(game.shell().count("showAuthority"), c.permissionRequests);
    EXPECT_NE(dynamic_cast<LogoView*>(MivoMainLayer::getInstance()->getUINode()), nullptr)
        << "the logo in place of the consent view";
  }
}

TEST_F(ConsentViewTest, ClosingTheAppOnThePermissionPanelStillSkipsConsentNextTime) {
  agreeAndWait();
  game.sendToBackground();
  game.bringToForeground();
  EXPECT_TRUE(node("quanxian_root")->isVisible()) << "no rebuild once consent is stored";
  game.relaunch();
  EXPECT_EQ(scene(), SCENE_LOGO);
}

}  // namespace
