// SPDX-License-Identifier: MIT
#include "game/app/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/step_end_view.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// Checks the map screen in virtual time: covers on closed steps, taps that open a step's screen,
// and the tree and star animations. The fixture stores consent before launching, and showMap then
// replaces the current screen with a new map and keeps a pointer to it. Step flags in MivoData are
// set before showMap, since the map takes them up as it is built. A last test, with its own
// harness, covers the balloons of StepEndView in an empty scene.
class MapViewTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    // Rated already, so the rating prompt of every third visit never covers the steps.
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
  }
  // A fresh map, built at once.
  void showMap() {
    // Replaces any map shown before, so nodes taken from the old one must be fetched again.
    MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    map = dynamic_cast<MapView*>(MivoMainLayer::getInstance()->getUINode());
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_NE(map, nullptr);
  }
  engine::Node* part(const std::string& name) const {
    return map->getUINode()->getChildByName(name);
  }
  // Searches from the main layer and not through the map pointer, so the tap goes to whatever view
  // is there at that moment.
  void tapStep(int step) { game.tapNode("MivoMainLayer/*/*/step" + std::to_string(step)); }

  MapView* map = nullptr;
};

TEST_F(MapViewTest, WithEveryStepOpenNoCoverShowsAndEveryExtraNodeDoes) {
  showMap();
  EXPECT_EQ(map->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  // Covers are checked from step 2 on, and the extra nodes below from step 4 on.
  for (int step = 2; step <= 6; ++step) {
    EXPECT_FALSE(part("step" + std::to_string(step) + "hui")->isVisible()) << step;
  }
  for (int step = 4; step <= 6; ++step) {
    EXPECT_TRUE(part("step" + std::to_string(step) + "_par")->isVisible()) << step;
  }
}

TEST_F(MapViewTest, EachStepOpensItsScreenAfterAShortPop) {
  const CURRENTSCENE screens[] = {SCENE_MASK,   SCENE_MAKEUP,     SCENE_DRESSUP,
                                  SCENE_GUITAR, SCENE_MICROPHONE, SCENE_SHOW};
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    // A new map for each round, because a map on which a step was chosen refuses further taps.
    showMap();
    engine::Node* node = part("step" + std::to_string(step));
    // Read before the tap: the pop is measured against the step's own scale, which need not be 1.
    const float scale = node->getScale();
    game.audio().clearCalls();
    tapStep(step);
    EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 1);
    EXPECT_EQ(particlesInEffectLayer(), 1);
    game.advance(0.1f);
    EXPECT_NEAR(node->getScale(), scale * 1.1f, 0.01f);
    // At 0.15 s the map is still current and at 0.25 s the new screen is, so the change falls
    // between the two.
    game.advance(0.05f);
    EXPECT_EQ(currentScene(), SCENE_MAP);
    game.advance(0.1f);
    EXPECT_EQ(currentScene(), screens[step - 1]);
  }
}

TEST_F(MapViewTest, AfterAStepIsChosenOtherTapsAreRefused) {
  showMap();
  tapStep(4);
  game.advance(0.05f);
  tapStep(5);
  tapStep(1);
  game.advance(0.3f);
  EXPECT_EQ(currentScene(), SCENE_GUITAR);
  tapStep(2);  // the map is still there under the loading view
  game.advance(1);
  EXPECT_EQ(currentScene(), SCENE_GUITAR);
}

TEST_F(MapViewTest, AClosedStepIgnoresTapsAndAnOpenOneStillWorksAfterIt) {
  // Set before the map is built, so that the covers of steps 3 and 5 are up from the start.
  MivoData::getInstance()->setMapStep3(false);
  MivoData::getInstance()->setMapStep5(false);
  showMap();
  EXPECT_TRUE(part("step3hui")->isVisible());
  EXPECT_TRUE(part("step5hui")->isVisible());
  EXPECT_FALSE(part("step5_par")->isVisible());
  EXPECT_TRUE(part("step4_par")->isVisible());

  game.audio().clearCalls();
  tapStep(3);
  game.advance(1);
  EXPECT_EQ(currentScene(), SCENE_MAP);
  EXPECT_EQ(game.audio().count("playEffect", "click_btn.mp3"), 0);
  // A refused tap must not be remembered as the chosen step; if it were, the tap on step 2 below
  // would be refused as well.
  EXPECT_EQ(map->getClickNode(), nullptr);

  tapStep(2);
  game.advance(0.3f);
  EXPECT_EQ(currentScene(), SCENE_MAKEUP);
}

TEST_F(MapViewTest, AFirstVisitShrinksTheCoverWithABurstOnceAndTheNextVisitJustHidesIt) {
  MivoData::getInstance()->setMapStep4First(true);
  showMap();
  engine::Node* cover = part("step4hui");
  EXPECT_TRUE(cover->isVisible());
  // Clearing the flag at the start, not the end, means that leaving the map halfway does not
  // replay the animation on the next visit.
  EXPECT_FALSE(MivoData::getInstance()->getMapStep4First()) << "cleared as the animation starts";
  game.audio().clearCalls();
  // The cover is still shrinking at 0.75 s. By 0.85 s it has reached zero, and the burst and its
  // sound come with that end, not before.
  game.advance(0.75f);
  EXPECT_GT(cover->getScale(), 0);
  EXPECT_EQ(particlesInEffectLayer(), 0);
  game.advance(0.1f);
  EXPECT_FLOAT_EQ(cover->getScale(), 0);
  EXPECT_EQ(particlesInEffectLayer(), 1);
  EXPECT_EQ(game.audio().count("playEffect", "lingling.mp3"), 1);

  showMap();
  EXPECT_FALSE(part("step4hui")->isVisible());
  // The same span in which the first visit produced its burst, now without one.
  game.advance(1);
  EXPECT_EQ(particlesInEffectLayer(), 0);
}

TEST_F(MapViewTest, OneTreeWobblesEveryHalfSecond) {
  showMap();
  auto wobbling = [&] {
    int n = 0;
    // Counts trees enlarged by more than 0.05, so resting trees do not count and two wobbling at
    // once would give 2.
    for (int k = 1; k <= 10; ++k) n += part("shu" + std::to_string(k))->getScale() > 1.05f;
    return n;
  };
  game.advance(0.45f);
  EXPECT_EQ(wobbling(), 0);
  game.advance(0.35f);  // 0.3 s into the first tree's wobble
  EXPECT_EQ(wobbling(), 1);
}

TEST_F(MapViewTest, StarsStartFromNothingAndResetAfterEachTwinkle) {
  showMap();
  std::vector<engine::Node*> stars;
  // The stars share one name, so a lookup by name could not gather them all; the children are
  // walked instead.
  for (engine::Node* child : map->getUINode()->getChildren()) {
    if (child->getName() == "xingxing") stars.push_back(child);
  }
  // Without stars the loops below would check nothing and still pass.
  ASSERT_FALSE(stars.empty());
  for (engine::Node* star : stars) EXPECT_FLOAT_EQ(star->getScale(), 0);
  game.advance(0.3f + 0.5f + 0.3f);
  for (engine::Node* star : stars) {
    EXPECT_EQ(star->getOpacity(), 0);
    EXPECT_NEAR(star->getRotation(), 20, 0.01f);
    // Tests that the scale is a multiple of 0.1: a star at 0.7 gives 7, while 0.75 gives 7.5 and
    // misses its rounded value by half.
    const float size = star->getScale() * 10;
    EXPECT_NEAR(size, std::round(size), 0.01f) << "a tenth, drawn once";
  }
  game.advance(0.5f + 0.02f);
  for (engine::Node* star : stars) {
    EXPECT_EQ(star->getOpacity(), 255);
    // The extra 0.02 s may already have started the next twinkle, hence the wide tolerance around
    // zero.
    EXPECT_NEAR(star->getScale(), 0, 0.1f);
  }
}

TEST(StepEndViewTest, EightBalloonsRiseFromBelowTheBottomEdgeAndRemoveThemselves) {
  GameHarness game;
  // Added before the view is created, because showing it plays hecai.mp3.
  engine::FileUtils::instance().addSearchPath("sound");
  game.runEmptyScene()->addChild(StepEndView::create());
  auto* view = dynamic_cast<StepEndView*>(
      engine::Runtime::instance().getRunningScene()->getChildren().back());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(game.audio().count("playEffect", "hecai.mp3"), 1);
  ASSERT_EQ(view->getChildrenCount(), 8u);
  const float scale = 2 * MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  for (size_t i = 0; i < 8; ++i) {
    engine::Node* balloon = view->getChildren()[i];
    // Two rows of four share the same columns. Balloon 5 gives 5 % 4 + 1 = 2 and so stands at 144
    // * 2 = 288, the same x as balloon 1.
    const float k = static_cast<float>(i % 4 + 1);
    EXPECT_FLOAT_EQ(balloon->getScale(), scale);
    EXPECT_FLOAT_EQ(balloon->getPositionX(), 720 / 5.0f * k);
    // Half the scaled height below zero, so a balloon centred on its position just touches the
    // bottom edge from below.
    EXPECT_FLOAT_EQ(balloon->getPositionY(), -balloon->getContentSize().height * scale / 2);
  }
  game.advance(0.5f);
  for (size_t i = 0; i < 8; ++i) {
    const float start = -view->getChildren()[i]->getContentSize().height * scale / 2;
    if (i < 4) {
      EXPECT_GT(view->getChildren()[i]->getPositionY(), start) << i;
    } else {
      EXPECT_FLOAT_EQ(view->getChildren()[i]->getPositionY(), start) << i << " waits 0.8 s";
    }
  }
  // 4.2 s in all: the second row's wait of 0.8 s and its rise are over, and no balloon is left in
  // the view.
  game.advance(0.8f + 2.9f);
  EXPECT_EQ(view->getChildrenCount(), 0u);
}

}  // namespace
