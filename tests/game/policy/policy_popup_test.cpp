// SPDX-License-Identifier: MIT
#include "game/policy/policy_popup_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_view.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/mivo_main.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/policy/policy_button_view.h"
#include "game/policy/policy_manager.h"
#include "game/promotion/promotion_server_address.h"
#include "game/support/game_harness.h"
#include "host/promo_server.h"

namespace {

// These tests open the privacy policy popup inside a running game and check how it gets, lays out
// and shows its text, and what its button and close bar do with touches. The text belongs to the
// policy manager: the launch or an open popup asks the server for it, onResponse stores it, and
// the popup polls until it can replace its spinner with a scroll view. Tests of the fetching run
// against a local PromoServer whose address must be set before the launch; layout tests put the
// text straight into the manager. A test must set that text before opening the popup if it wants
// the scroll view at once.
constexpr const char* kPolicyTarget = "/port/api/protocal?p_type=1";

engine::Scene* runningScene() {
  return engine::Runtime::instance().getRunningScene();
}

// The popup is opened through the SDK manager's entry point and picked up as the scene's last
// child. The result is null if something else was added last.
YinSiZhengCeKuangView* openPopup() {
  MivoSDKManager::onYinSiZhengCe();
  return dynamic_cast<YinSiZhengCeKuangView*>(runningScene()->getChildren().back());
}

// The root scene with its layers and the content search paths, without the launch's request.
engine::Scene* buildRootScene() {
  processSingleton<MivoMain>()->onRun();
  return runningScene();
}

YinSiZhengCeManager* policy() {
  return YinSiZhengCeManager::getInstance();
}

// Null as long as the popup still shows its spinner, so tests also use it to ask whether the text
// has been laid out.
engine::ScrollView* scrollOf(engine::Node* popup) {
  return dynamic_cast<engine::ScrollView*>(popup->getChildByName("scroll_view"));
}

// The label sits two levels down: the first child of the scroll container holds it under the name
// "info". Null is returned before the text is shown, so callers check it or have set the text
// beforehand.
engine::Label* textOf(engine::Node* popup) {
  engine::ScrollView* scroll = scrollOf(popup);
  if (!scroll || scroll->getContainer()->getChildren().empty()) return nullptr;
  engine::Node* content = scroll->getContainer()->getChildren().front();
  return dynamic_cast<engine::Label*>(content->getChildByName("info"));
}

std::string manyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

// The game launched against the fixture promotion server.
class PolicyServerTest : public GameTest {
 protected:
  // The server is started first because its base URL is asked for next. No launch happens here;
  // each test launches by itself, after adding its own faults or text.
  void SetUp() override {
    ASSERT_TRUE(server.start());
    PromotionServerAddress::setBaseUrl(server.baseUrl());
  }
  int policyRequests() const {
    int n = 0;
    // The comparison gives 0 or 1, so the sum counts exact matches of path and query; repeated
    // requests count again.
    for (const std::string& target : server.requests()) n += target == kPolicyTarget;
    return n;
  }

  PromoServer server;
};

TEST_F(PolicyServerTest, APopupOpenedBeforeTheTextArrivesSpinsThenShowsTheServersText) {
  game.launch();
  EXPECT_TRUE(policy()->isRequestInFlight()) << "the launch asks for the text";
  YinSiZhengCeKuangView* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  engine::Node* spinner = popup->getChildByName("video_loading");
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->getPosition(), engine::Vec2(360, 640));
  // The wait spans several half-second polls while the answer is still outstanding, which is what
  // the single-request check further down relies on. For the angle, fmod takes off whole turns, so
  // 810 degrees counts as 90.
  game.advance(2.25f);
  EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.0f), 90, 0.5);
  EXPECT_EQ(scrollOf(popup), nullptr);

  ASSERT_TRUE(game.deliverHttpCompletions(1));
  EXPECT_EQ(policyRequests(), 1) << "one request in flight at a time, however long the wait";
  const std::string text = policy()->getYinSiNeiRong();
  EXPECT_EQ(text.rfind("Encore Privacy Policy\nLast updated", 0), 0u) << text;
  // The arrival alone does not change the popup; half a second lets its next poll find the text.
  game.advance(0.5f);
  EXPECT_EQ(popup->getChildByName("video_loading"), nullptr);
  ASSERT_NE(textOf(popup), nullptr);
  // The server's paragraphs, an empty line between each two.
  std::string shown = textOf(popup)->getString();
  // The popup doubles the line breaks between paragraphs. Taking one newline out of each pair
  // until none is left turns "A\n\nB" back into "A\nB", which can be compared with the manager's
  // text.
  for (size_t gap; (gap = shown.find("\n\n")) != std::string::npos;) shown.erase(gap, 1);
  EXPECT_EQ(shown, text);
  EXPECT_NE(textOf(popup)->getString().find("Policy\n\nLast updated"), std::string::npos);
  game.advance(2);
  EXPECT_EQ(policyRequests(), 1) << "polling stops once the text is shown";
}

TEST_F(PolicyServerTest, FailedAnswersKeepTheSpinnerAndThePopupAsksAgainEveryHalfSecond) {
  // Each fault is used up by one request: the launch's request gets status 500, the one sent on
  // opening gets a garbage body, and the third is answered properly.
  server.injectFault(PromoServer::Fault::Status500, 1, "protocal");
  server.injectFault(PromoServer::Fault::GarbageBody, 1, "protocal");
  engine::LogCapture log;
  game.launch();
  ASSERT_TRUE(game.deliverHttpCompletions(1));
  EXPECT_EQ(log.count("http fail:"), 1);
  EXPECT_FALSE(policy()->isRequestInFlight());

  YinSiZhengCeKuangView* popup = openPopup();
  ASSERT_TRUE(game.deliverHttpCompletions(1)) << "opening asks again at once";
  EXPECT_EQ(log.count("http fail:"), 2) << "a body without the text counts as a failure";
  EXPECT_EQ(policy()->getYinSiNeiRong(), "");
  // This poll finds no text and no request in flight, so it sends the third request while the
  // spinner stays.
  game.advance(0.5f);
  EXPECT_NE(popup->getChildByName("video_loading"), nullptr);
  ASSERT_TRUE(game.deliverHttpCompletions(1)) << "the next poll asks again";
  EXPECT_EQ(policyRequests(), 3);
  game.advance(0.5f);
  EXPECT_EQ(popup->getChildByName("video_loading"), nullptr);
  EXPECT_NE(textOf(popup), nullptr);
}

TEST_F(PolicyServerTest, TouchesReachOnlyThePopupAndTheCloseButtonRemovesIt) {
  // With the text there before the popup opens, the scroll view exists right away. 120 lines are
  // more than the view can hold, which the drag below needs.
  policy()->setYinSiNeiRong(manyLines(120));
  game.launch();
  game.advance(0.5f);
  engine::Node* agree = game.find("MivoMainLayer/*/root/di/agree");
  ASSERT_NE(agree, nullptr);
  // The reference keeps the popup alive after the close button takes it out of the scene, so that
  // its parent can still be read.
  engine::RefPtr<YinSiZhengCeKuangView> popup(openPopup());
  ASSERT_NE(popup.get(), nullptr);

  engine::ScrollView* scroll = scrollOf(popup.get());
  ASSERT_NE(scroll, nullptr);
  const float top = scroll->getContentOffset().y;
  // The finger moves 400 points up, so the offset should grow by about as much; asking for 300
  // leaves a margin.
  game.drag(engine::Vec2(360, 300), engine::Vec2(360, 700), 0.3f, 10);
  game.advance(1);
  EXPECT_GT(scroll->getContentOffset().y, top + 300) << "a drag on the text scrolls it";

  // The tap lands where the consent button is, under the popup. The same tap after closing does
  // give consent, which shows that the popup was what stopped it here.
  game.tapNode("MivoMainLayer/*/root/di/agree");
  EXPECT_FALSE(engine::Settings::instance().getBool("yinsi_agree", false))
      << "the consent screen behind sees no touch";
  game.tap(worldCentreOf(popup->getCloseNode()->getChildByName("close")));
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_EQ(game.shell().count("hideBanner") + game.shell().count("showBanner"), 0)
      << "no banner on the consent screen";
  game.tapNode("MivoMainLayer/*/root/di/agree");
  EXPECT_TRUE(engine::Settings::instance().getBool("yinsi_agree", false));
}

TEST(PolicyPopupTest, OpenedWithTheTextItShowsItAtOnceSizedToTheTextBelowTheNotch) {
  // The safe area ends at 1240 of 1280 points, which leaves a notch of 40 at the top.
  GameHarness game({.window = {720, 1280}, .safeArea = engine::Rect(0, 0, 720, 1240)});
  buildRootScene();
  const std::string text = manyLines(3);
  policy()->setYinSiNeiRong(text);
  YinSiZhengCeKuangView* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getChildByName("video_loading"), nullptr);
  EXPECT_FALSE(policy()->isRequestInFlight()) << "nothing to ask for";

  // The close bar sits 40 points (the notch) lower; the notch above it is black.
  const float fullX = 720.0f / 680;
  engine::Node* bar = popup->getCloseNode();
  // The bar is scaled from a width of 680 to 720, so 1024 becomes about 1084.24, and 1280 -
  // 1084.24 - 40 puts it at about 155.76.
  EXPECT_NEAR(bar->getPositionY(), 1280 - 1024 * fullX - 40, 0.01);
  engine::Node* strip = nullptr;
  // The strip is recognised by its anchor at the top centre, so a second child with that anchor
  // would be mistaken for it.
  for (engine::Node* child : popup->getChildren()) {
    if (child->getAnchorPoint() == engine::Vec2(0.5f, 1)) strip = child;
  }
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->getPosition(), engine::Vec2(360, 1280));
  EXPECT_NEAR(strip->getBoundingBox().size.height, 40, 0.01);
  EXPECT_NEAR(strip->getBoundingBox().size.width, 720, 0.01);

  engine::Label* info = textOf(popup);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getString(), "Line 0\n\nLine 1\n\nLine 2\n")
      << "an empty line between paragraphs";
  // The text height is measured, not written down, because it depends on the font. The label's box
  // has to be 50 taller than that.
  const float t = info->getTextSize().height;
  EXPECT_GT(t, 0);
  EXPECT_EQ(info->getContentSize(), engine::Size(640, t + 50));

  engine::ScrollView* scroll = scrollOf(popup);
  const float barHeight = bar->getChildByName("tiao")->getContentSize().height * fullX;
  // The scaled bar height is cut to whole points before it is subtracted; without trunc this exact
  // comparison would miss by the fraction.
  EXPECT_EQ(scroll->getViewSize(), engine::Size(720, 1280 - 40 - std::trunc(barHeight)));
  EXPECT_EQ(scroll->getPosition(), engine::Vec2(0, 0));
  const float small = 720.0f / 680;
  // The label's box is scaled to the screen width, and a fixed 320 points are added to the
  // scrollable height.
  EXPECT_NEAR(scroll->getContentSize().height, (t + 50) * small + 320, 0.01);
  EXPECT_EQ(scroll->getContentOffset(), scroll->minContainerOffset()) << "the top of the text";
  // The point is the upper edge of the label's box. It must lie inside the view and within 200
  // points of its top, so the first line is visible without scrolling.
  const engine::Vec2 textTop = info->convertToWorldSpace(engine::Vec2(0, t + 50));
  EXPECT_LT(textTop.y, scroll->getViewSize().height);
  EXPECT_GT(textTop.y, scroll->getViewSize().height - 200);
}

TEST(PolicyPopupTest, AHostileTextOfEndlessLineBreaksIsCutToTheFirstLines) {
  GameHarness game;
  buildRootScene();
  engine::LogCapture log;
  policy()->setYinSiNeiRong(std::string(50000, '\n'));
  // Of 50,000 breaks exactly 1500 remain, and the log has a single line about it, not one for each
  // line dropped.
  EXPECT_EQ(textOf(openPopup())->getString(), std::string(1500, '\n'));
  EXPECT_EQ(log.count("policy popup: the policy has more than 1500 lines"), 1);
}

TEST(PolicyPopupTest, OnAStepScreenThePopupHidesTheBannerAndShowsItAgainWhenClosed) {
  GameHarness game;
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  MivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
  policy()->setYinSiNeiRong("x\n");
  // Launch and scene change may already have called the shell, so the counts are taken here and
  // the checks look at the difference.
  const int hides = game.shell().count("hideBanner");
  const int shows = game.shell().count("showBanner");
  YinSiZhengCeKuangView* popup = openPopup();
  EXPECT_EQ(game.shell().count("hideBanner"), hides + 1);
  EXPECT_EQ(game.shell().count("showBanner"), shows);
  game.tap(worldCentreOf(popup->getCloseNode()->getChildByName("close")));
  EXPECT_EQ(game.shell().count("showBanner"), shows + 1);
}

TEST(PolicyButtonTest, OnlyTheShownButtonOpensThePopupWhenReleasedOnIt) {
  GameHarness game;
  engine::Scene* scene = buildRootScene();
  auto* view = YinSiZhengCeShuPingView::create();
  scene->addChild(view);
  // Counted after the button view was added, so that a popup is the one thing the test could add
  // to the scene later.
  const size_t children = scene->getChildrenCount();
  engine::Node* buttons = view->getUINode()->getChildByName("yinsizhengce");
  ASSERT_NE(buttons, nullptr);
  for (engine::Node* button : buttons->getChildren()) {
    EXPECT_EQ(button->isVisible(), button->getTag() == 2) << button->getName();
  }
  auto& input = engine::Runtime::instance().getEventDispatcher();
  int reachedBelow = 0;
  auto* below = engine::EventListenerTouchOneByOne::create();
  // The count is raised before it is compared, so the listener claims each touch that gets to it.
  // A touch that a button has claimed leaves the count as it was.
  below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++reachedBelow > 0; };
  input.addEventListenerWithFixedPriority(below, 1);

  game.tap(worldCentreOf(buttons->getChildByName("btn_top")));
  EXPECT_EQ(reachedBelow, 1) << "a hidden button does not claim the touch";
  const engine::Vec2 shown = worldCentreOf(buttons->getChildByName("btn_bottom"));
  input.dispatchTouchBegan(0, shown);
  // The touch starts on the button and ends 300 points above it. The button claims it, as the
  // unchanged count shows, yet must not open the popup.
  input.dispatchTouchEnded(0, shown + engine::Vec2(0, 300));
  EXPECT_EQ(reachedBelow, 1);
  EXPECT_EQ(scene->getChildrenCount(), children) << "lifted off the button: no popup";

  game.tap(shown);
  EXPECT_EQ(game.audio().count("playEffect", "doudou.mp3"), 1);
  EXPECT_NE(dynamic_cast<YinSiZhengCeKuangView*>(scene->getChildren().back()), nullptr);
  // The callback refers to the local counter, which is destroyed before the game is, so the
  // listener must go before the test returns.
  input.removeEventListener(below);
}

}  // namespace
