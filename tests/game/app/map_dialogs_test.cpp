// SPDX-License-Identifier: MIT
// The map's dialogs: the trophy award and the rating prompt never share the screen, and a
// dialog takes the touches meant for what lies under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/map_view.h"
#include "game/app/node_path.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/rating_prompt_view.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/trophies/trophy_open_view.h"

namespace {

struct Step {
  CURRENTSCENE scene;
  int trophy;  // awarded on entering it
};

// A window size, and the step whose visit earns a trophy just before the map's third visit.
using Sequence = std::tuple<engine::Size, Step>;

class MapDialogsTest : public ::testing::TestWithParam<Sequence> {
 protected:
  void SetUp() override {
    game = std::make_unique<GameHarness>(GameHarness::Options{.window = std::get<0>(GetParam())});
    engine::Settings::instance().setBool("yinsi_agree", true);
    game->launch();
  }

  static void go(CURRENTSCENE scene) {
    MivoScreenManager::getInstance()->changeScene(scene, false);
  }

  template <class View>
  static int open() {
    int n = 0;
    for (engine::Node* child : MivoUiLayer::getInstance()->getChildren()) {
      n += dynamic_cast<View*>(child) != nullptr;
    }
    return n;
  }
  static int dialogs() {
    return static_cast<int>(MivoUiLayer::getInstance()->getChildren().size());
  }
  static MapView* map() {
    return dynamic_cast<MapView*>(MivoMainLayer::getInstance()->getUINode());
  }

  std::unique_ptr<GameHarness> game;
};

TEST_P(MapDialogsTest, TheAwardComesFirstOnceAndTheRatingPromptWaitsForTheNextVisit) {
  const Step step = std::get<1>(GetParam());
  go(SCENE_MAP);
  go(SCENE_MAP);
  go(step.scene);
  ASSERT_EQ(MivoData::getInstance()->getOpenTrophy(), step.trophy);

  // The third visit would offer the prompt; the award takes the screen alone.
  go(SCENE_MAP);
  EXPECT_EQ(dialogs(), 1);
  ASSERT_EQ(open<TrophyOpenView>(), 1);
  EXPECT_EQ(open<PingFenView>(), 0);

  // Taps on the shining trophy and on a map step go nowhere but the popup.
  game->advance(1.0f);
  engine::Node* trophy = game->find("MivoUiLayer/*/*/jiangbei_" + std::to_string(step.trophy));
  ASSERT_NE(trophy, nullptr);
  game->tap(worldCentreOf(trophy));
  game->tapNode("MivoMainLayer/*/*/step1");
  game->advance(0.5f);
  EXPECT_EQ(game->shell().count("onCommon"), 0);
  EXPECT_EQ(map()->getClickNode(), nullptr);
  EXPECT_EQ(currentScene(), SCENE_MAP);

  game->advance(2.6f);
  EXPECT_EQ(currentScene(), SCENE_TROPHY);
  game->advance(1.2f);

  // The next visit brings the prompt, and no second award.
  go(SCENE_MAP);
  EXPECT_EQ(dialogs(), 1);
  EXPECT_EQ(open<TrophyOpenView>(), 0);
  ASSERT_EQ(open<PingFenView>(), 1);
  game->tapNode("MivoUiLayer/*/*/bg/queren");
  EXPECT_EQ(game->shell().count("onCommon"), 1);
  EXPECT_EQ(dialogs(), 0);

  for (int visit = 0; visit < 3; ++visit) {
    go(SCENE_MAP);
    EXPECT_EQ(dialogs(), 0) << visit;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PhoneAndTablet, MapDialogsTest,
    ::testing::Combine(::testing::Values(engine::Size(720, 1280), engine::Size(1536, 2048)),
                       ::testing::Values(Step{SCENE_MAKEUP, 2}, Step{SCENE_DRESSUP, 3})),
    [](const ::testing::TestParamInfo<Sequence>& info) {
      const engine::Size size = std::get<0>(info.param);
      return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) +
             (std::get<1>(info.param).scene == SCENE_MAKEUP ? "_makeup" : "_dressup");
    });

}  // namespace
