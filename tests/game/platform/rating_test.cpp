// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings.h"
#include "game/app/home_view.h"
#include "game/app/main_layer.h"
#include "game/app/map_view.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/customer_service_button_view.h"
#include "game/platform/customer_service_view.h"
#include "game/platform/pingfen_manager.h"
#include "game/platform/rate_us_view.h"
#include "game/platform/rating_prompt_view.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"

namespace {

// Tests the rating prompt on the map, the two corner buttons of the home screen and the popup
// behind one of them, from the tap to the platform call and the stored choice. Screens are built
// without the loading view, so a test can look at the result straight after changeScene. Popups
// are counted by type among the children of the UI layer, which is what this helper does. Calls
// recorded by the shell show whether a rating was requested.
template <class View>
int popupsOfKind() {
  int n = 0;
  for (engine::Node* child : MivoUiLayer::getInstance()->getChildren()) {
    n += dynamic_cast<View*>(child) != nullptr;
  }
  return n;
}

bool hasPingFen() {
  return engine::Settings::instance().getBool("has_pingfen");
}

// The game launched after consent; every map visit is built at once.
class RatingPromptTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
  }
  // Visits the map `times` times and answers how many prompts are open afterwards.
  int visitMap(int times = 1) {
    // Without the loading view the map is built inside the call, so each round is a complete visit
    // and the prompt, if due, is already open when the popups are counted.
    for (int i = 0; i < times; ++i) MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    return popupsOfKind<PingFenView>();
  }
  engine::Node* promptButton(const std::string& name) {
    // The two wildcards stand for the popup and the root of its layout, neither of which has to be
    // known by name.
    return game.find("MivoUiLayer/*/*/bg/" + name);
  }
};

TEST_F(RatingPromptTest, OfferedOnEveryThirdMapVisitUntilAcceptedAlsoAfterARestart) {
  EXPECT_EQ(visitMap(2), 0);
  EXPECT_EQ(visitMap(), 1);
  // Declining closes the prompt and stores nothing, and the count starts again, so the next offer
  // comes after three more visits. The close button below behaves in the same way.
  game.tapNode("MivoUiLayer/*/*/bg/quxiao");
  EXPECT_EQ(popupsOfKind<PingFenView>(), 0);
  EXPECT_EQ(visitMap(2), 0);
  EXPECT_EQ(visitMap(), 1);
  game.tapNode("MivoUiLayer/*/*/bg/close");
  EXPECT_EQ(visitMap(2), 0);
  EXPECT_EQ(visitMap(), 1);
  EXPECT_FALSE(hasPingFen());
  EXPECT_EQ(game.shell().count("onCommon"), 0);

  // The one button of the three that calls the platform and stores has_pingfen, which ends the
  // offers for good.
  game.tapNode("MivoUiLayer/*/*/bg/queren");
  EXPECT_EQ(popupsOfKind<PingFenView>(), 0);
  EXPECT_EQ(game.shell().count("onCommon"), 1);
  EXPECT_TRUE(hasPingFen());
  // Six visits would have brought two more offers.
  EXPECT_EQ(visitMap(6), 0);

  game.relaunch();
  EXPECT_TRUE(hasPingFen());
  EXPECT_EQ(visitMap(6), 0);
}

TEST_F(RatingPromptTest, OnceAcceptedTheCountStillCyclesButNoPromptOpens) {
  PingFenManager* manager = PingFenManager::getInstance();
  // Stored directly, as if the player had accepted earlier, so the count can be watched without a
  // prompt opening.
  engine::Settings::instance().setBool("has_pingfen", true);
  for (int visit = 1; visit <= 4; ++visit) EXPECT_FALSE(manager->check_add_pingfen()) << visit;
  EXPECT_EQ(popupsOfKind<PingFenView>(), 0);
  // Had the third visit not reset the count, the fourth would have been the next offer.
  engine::Settings::instance().setBool("has_pingfen", false);
  // The third visit set the count back and the fourth made it 1. This is the second of the new
  // round, and the next one is the third and brings the offer.
  EXPECT_FALSE(manager->check_add_pingfen());
  EXPECT_TRUE(manager->check_add_pingfen());
  EXPECT_EQ(popupsOfKind<PingFenView>(), 1);
}

TEST_F(RatingPromptTest, AVisitGivenToAnAwardCountsButAnOfferDueOnItWaitsForTheNext) {
  PingFenManager* manager = PingFenManager::getInstance();
  // Counts as a visit without offering anything, so the two checks that follow are the second and
  // the third.
  manager->postpone_pingfen();
  EXPECT_FALSE(manager->check_add_pingfen());
  EXPECT_TRUE(manager->check_add_pingfen()) << "the third visit";
  EXPECT_FALSE(manager->check_add_pingfen());
  EXPECT_FALSE(manager->check_add_pingfen());
  // The count stands at 2. These two visits carry it past 3 without an offer, and the offer stays
  // due until the next plain check.
  manager->postpone_pingfen();
  manager->postpone_pingfen();
  EXPECT_TRUE(manager->check_add_pingfen()) << "the first visit without an award";
}

TEST_F(RatingPromptTest, SitsScaledInTheWindowCentreAboveTheMapAndTakesEveryTouch) {
  ASSERT_EQ(visitMap(3), 1);
  // The last child is the one added last. The cast relies on that being the prompt.
  engine::Node* prompt = MivoUiLayer::getInstance()->getChildren().back();
  engine::Node* root = static_cast<PingFenView*>(prompt)->getUINode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getPosition(), engine::Vec2(360, 640));
  EXPECT_FLOAT_EQ(root->getScale(),
                  MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024));

  // A tap on the map's first step, which lies outside the panel, reaches only the prompt.
  auto* map = dynamic_cast<MapView*>(MivoMainLayer::getInstance()->getUINode());
  ASSERT_NE(map, nullptr);
  game.tapNode("MivoMainLayer/*/*/step1");
  // Leaves time for a reaction, so that a step pressed by mistake would show in the click node or
  // in the current scene.
  game.advance(0.5f);
  EXPECT_EQ(map->getClickNode(), nullptr);
  EXPECT_EQ(currentScene(), SCENE_MAP);
  // So does a tap on the panel between the buttons, which leaves it open.
  game.tapNode("MivoUiLayer/*/*/bg");
  EXPECT_EQ(popupsOfKind<PingFenView>(), 1);
}

TEST_F(RatingPromptTest, TheButtonATouchStartsOnDecidesWhereverTheFingerIsLifted) {
  struct Case {
    const char* button;
    bool rates;
  };
  int rated = 0;
  // The accepting button has to come last: once it has been used no prompt opens, and the three
  // visits of a further row would bring none.
  for (const Case& c : {Case{"quxiao", false}, Case{"close", false}, Case{"queren", true}}) {
    SCOPED_TRACE(c.button);
    ASSERT_EQ(visitMap(3), 1);
    engine::Node* button = promptButton(c.button);
    ASSERT_NE(button, nullptr);
    // The touch goes down in the middle of the button and is lifted near the corner of the window,
    // far away from it. The button still acts.
    game.drag(worldCentreOf(button), {5, 5});
    EXPECT_EQ(popupsOfKind<PingFenView>(), 0);
    // The shell's count runs on over all the rows, so the expected number is added up: 0, 0, then
    // 1.
    rated += c.rates;
    EXPECT_EQ(game.shell().count("onCommon"), rated);
    EXPECT_EQ(hasPingFen(), c.rates);
  }
}

// The home screen built at once, under a notch of 80 points.
class HomeCornerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_HOME, false);
    home = dynamic_cast<HomeView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(home, nullptr);
    for (engine::Node* child : home->getChildren()) {
      // Both views are direct children of home and are told apart by type. If either is absent,
      // the assertions below fail in SetUp and the test body does not run.
      if (auto* view = dynamic_cast<RateUsView*>(child)) rateUs = view;
      if (auto* view = dynamic_cast<KeFuBtnView*>(child)) customerService = view;
    }
    ASSERT_NE(rateUs, nullptr);
    ASSERT_NE(customerService, nullptr);
    game.advance(1.5f);  // start has popped up
  }
  engine::Node* rateUsButton() const { return rateUs->getUINode()->getChildByName("common"); }
  engine::Node* customerServiceButton() const {
    return customerService->getUINode()->getChildByName("kefu");
  }

  // The safe area ends at 1200 of 1280 points, which leaves the 80 for the notch. The customer
  // service view is expected to move down by just that much.
  GameHarness game{{.window = {720, 1280}, .safeArea = {0, 0, 720, 1200}}};
  HomeView* home = nullptr;
  RateUsView* rateUs = nullptr;
  KeFuBtnView* customerService = nullptr;
};

TEST_F(HomeCornerTest, TheCornerButtonsArePlacedAndDressedAsTheHomeScreenWantsThem) {
  EXPECT_FLOAT_EQ(rateUs->getPositionY(), 25);
  EXPECT_FLOAT_EQ(customerService->getPositionY(), -80) << "moved below the notch";
  EXPECT_FLOAT_EQ(customerServiceButton()->getScale(), 0.7f);
  auto* picture = dynamic_cast<engine::Sprite*>(rateUsButton());
  ASSERT_NE(picture, nullptr);
  // Asking the cache for a picture already loaded gives the same texture object, so equal pointers
  // mean the button shows this picture.
  EXPECT_EQ(picture->getTexture(),
            engine::TextureCache::instance().addImage("rateus/pingjia_zhongwen.png"));
  // Pinned to the right edge at full width, and to the top-left corner.
  const float fullX = MivoScreenManager::getInstance()->getScreenFullScaleX(680);
  EXPECT_FLOAT_EQ(rateUs->getUINode()->getScale(), fullX);
  // At full width the layout is as wide as the window, 680 * 720 / 680 = 720, so the right-pinned
  // root ends up at x 0.
  EXPECT_NEAR(rateUs->getUINode()->getPositionX(), 720 - 680 * fullX, 0.01f);
  const float small = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  // The scaled layout is 1084.2 high, so pinning it to the top puts its root at y 195.8.
  EXPECT_NEAR(customerService->getUINode()->getPositionY(), 1280 - 1024 * small, 0.01f);
}

TEST_F(HomeCornerTest, RateUsLetsThePlayerRateAndStays) {
  game.tap(worldCentreOf(rateUsButton()));
  game.tap(worldCentreOf(rateUsButton()));
  EXPECT_EQ(game.shell().count("onCommon"), 2);
  // Two levels up from the button is the view itself, so its layout is still in place after both
  // taps.
  EXPECT_EQ(rateUsButton()->getParent()->getParent(), rateUs);
  EXPECT_FALSE(hasPingFen()) << "only the map's prompt stores the choice";
  EXPECT_EQ(currentScene(), SCENE_HOME);
}

TEST_F(HomeCornerTest, TheCustomerServicePopupTakesEveryTouchUntilClosed) {
  game.tap(worldCentreOf(customerServiceButton()));
  ASSERT_EQ(popupsOfKind<KeFuView>(), 1);

  // Under the popup neither the button that opened it, nor rate-us, nor start reacts.
  game.tap(worldCentreOf(customerServiceButton()));
  game.tap(worldCentreOf(rateUsButton()));
  game.tapNode("MivoMainLayer/*/*/start");
  // Gives a tap that got through to start time to change the scene before the checks.
  game.advance(1);
  EXPECT_EQ(popupsOfKind<KeFuView>(), 1);
  EXPECT_EQ(game.shell().count("onCommon"), 0);
  EXPECT_EQ(currentScene(), SCENE_HOME);

  game.tapNode("MivoUiLayer/*/*/close");
  EXPECT_EQ(popupsOfKind<KeFuView>(), 0);
  // The same tap that did nothing under the popup now reaches the button, so it was the popup that
  // held it back.
  game.tap(worldCentreOf(rateUsButton()));
  EXPECT_EQ(game.shell().count("onCommon"), 1);
}

// Without their layouts the four views come up empty, say so once each, and take touches as
// before: the popups hold every touch and close on nothing, the buttons claim none.
TEST(RatingViewsWithoutContentTest, ComeUpEmptyAndNeverActOnATouch) {
  GameHarness game;
  // The settings folder contains no layouts, so every view created after this line fails to load
  // its own.
  engine::FileUtils::instance().setContentRoot(game.settingsFolder());
  engine::Scene* scene = game.runEmptyScene();
  engine::LogCapture log;
  PingFenView* prompt = PingFenView::create();
  KeFuView* popup = KeFuView::create();
  RateUsView* rateUs = RateUsView::create();
  KeFuBtnView* button = KeFuBtnView::create();
  ASSERT_TRUE(prompt && popup && rateUs && button);
  EXPECT_EQ(log.count("layout: cannot"), 4);
  // The buttons are added first and the popups after them, so the popups lie on top and are the
  // first to meet the taps.
  for (engine::Node* view :
       {static_cast<engine::Node*>(rateUs), static_cast<engine::Node*>(button),
        static_cast<engine::Node*>(prompt), static_cast<engine::Node*>(popup)}) {
    scene->addChild(view);
  }
  game.advance(0.1f);
  game.tap({360, 640});
  game.tap({700, 100});
  // Both popups are still in the scene: with no buttons loaded there is nothing on them that a tap
  // could close.
  EXPECT_EQ(prompt->getParent(), scene);
  EXPECT_EQ(popup->getParent(), scene);
  EXPECT_EQ(game.shell().count("onCommon"), 0);
}

}  // namespace
