// SPDX-License-Identifier: MIT
#include "game/trophies/trophy_open_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/particle_system.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/trophies/trophy_award.h"
#include "game/trophies/trophy_view.h"

namespace {

class TrophyAwardTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    // Rated already, so the rating prompt never joins the award popup on the map.
    engine::Settings::instance().setBool("has_pingfen", true);
    game.launch();
  }
  // The award popup in the popup layer, if there is one.
  static TrophyOpenView* popup() {
    // Searches the direct children only, by type. Null means that no award popup is up, which
    // several tests check for.
    for (engine::Node* child : MivoUiLayer::getInstance()->getChildren()) {
      if (auto* view = dynamic_cast<TrophyOpenView*>(child)) return view;
    }
    return nullptr;
  }
  static engine::Node* part(TrophyOpenView* view, const std::string& name) {
    return view->getUINode()->getChildByName(name);
  }
};

TEST_F(TrophyAwardTest, AnAwardOnlyEverRaisesTheLevel) {
  struct Case {
    int before;
    int number;
    bool awarded;
    int after;
  };
  const Case cases[] = {{0, 1, true, 1},  {0, 2, true, 2},  {1, 2, true, 2},  {2, 3, true, 3},
                        {2, 1, false, 2}, {2, 2, false, 2}, {3, 3, false, 3}, {4, 3, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.number);
    MivoData* data = MivoData::getInstance();
    data->setOpenTrophy(c.before);
    data->setIsOpenTrophy(false);
    // A marker that no award produces. If it is still there after the call, nothing was written to
    // the store.
    engine::Settings::instance().setInt("trophy", -1);
    // An award counts only when its number is above the current level, and then the level becomes
    // that number: 0 and 2 give 2, while 2 and 1 leave 2. The return value, the waiting mark and
    // the store change together or not at all.
    EXPECT_EQ(awardTrophy(c.number), c.awarded);
    EXPECT_EQ(data->getOpenTrophy(), c.after);
    EXPECT_EQ(data->getIsOpenTrophy(), c.awarded);
    EXPECT_EQ(engine::Settings::instance().getInt("trophy", 0), c.awarded ? c.after : -1);
  }
}

TEST_F(TrophyAwardTest, AnAwardSurvivesARestartButItsPresentationDoesNot) {
  awardTrophy(1);
  // The level comes back from the store. The waiting mark lives in memory only, so a trophy not
  // yet presented before the restart gets no popup after it.
  game.relaunch();
  EXPECT_EQ(MivoData::getInstance()->getOpenTrophy(), 1);
  EXPECT_FALSE(MivoData::getInstance()->getIsOpenTrophy());
}

TEST_F(TrophyAwardTest, TheMapPresentsAWaitingTrophyOnce) {
  MivoScreenManager* screens = MivoScreenManager::getInstance();
  screens->changeScene(SCENE_MAP, false);
  EXPECT_EQ(popup(), nullptr) << "nothing awarded";

  awardTrophy(2);
  screens->changeScene(SCENE_MAP, false);
  ASSERT_NE(popup(), nullptr);
  game.advance(4.0f);
  // The current scene changes at about 4 s, but the room itself stands in the main layer only once
  // the switch has finished, hence the further 1.2 s before looking for it.
  EXPECT_EQ(currentScene(), SCENE_TROPHY);
  EXPECT_EQ(popup(), nullptr);
  game.advance(1.2f);
  EXPECT_NE(dynamic_cast<TrophyView*>(MivoMainLayer::getInstance()->getUINode()), nullptr);
  // Building the room is what clears the waiting mark.
  EXPECT_FALSE(MivoData::getInstance()->getIsOpenTrophy());

  screens->changeScene(SCENE_MAP, false);
  EXPECT_EQ(popup(), nullptr) << "presented already";
}

TEST_F(TrophyAwardTest, ThePopupRevealsTheNewestTrophyInLightAndConfetti) {
  // The popup reads only the level, so it can be created by hand without an award or the map.
  MivoData::getInstance()->setOpenTrophy(2);
  game.audio().clearCalls();
  TrophyOpenView* view = TrophyOpenView::create();
  ASSERT_NE(view, nullptr);
  MivoUiLayer::getInstance()->addChild(view);
  EXPECT_EQ(game.audio().count("playEffect", "hecai.mp3"), 1);
  EXPECT_EQ(game.audio().count("playEffect", "sanhua.mp3"), 1);
  ASSERT_GE(game.audio().calls().size(), 2u);

  engine::Node* trophy = part(view, "jiangbei_2");
  engine::Node* rays = part(view, "guang");
  for (int number : {1, 3, 4}) {
    EXPECT_FALSE(part(view, "jiangbei_" + std::to_string(number))->isVisible()) << number;
  }
  EXPECT_TRUE(trophy->isVisible());
  // The trophy is visible from the start but has no size yet. The rays are hidden until it has
  // grown to scale 2, at about 0.5 s.
  EXPECT_EQ(trophy->getScale(), 0);
  EXPECT_FALSE(rays->isVisible());
  int confetti = 0;
  for (engine::Node* child : view->getUINode()->getChildren()) {
    if (!dynamic_cast<engine::ParticleSystem*>(child)) continue;
    ++confetti;
    EXPECT_EQ(child->getPosition(), trophy->getPosition());
  }
  EXPECT_EQ(confetti, 1);

  game.advance(0.5f);
  EXPECT_NEAR(trophy->getScale(), 2.0f, 0.01f);
  // The rays already turn while hidden: 0.5 s of a 2 s turn is 90 degrees.
  EXPECT_NEAR(rays->getRotation(), 90, 2);
  game.advance(0.02f);
  EXPECT_TRUE(rays->isVisible());
  // Then it pulses between 1.8 and 2.2 for as long as the popup stays.
  float smallest = 2.0f, largest = 2.0f;
  // Seventy frames are about 1.17 s, enough to see both ends of the pulse. Sampling once a frame
  // can miss the exact peak, hence the tolerance of 0.08.
  for (int frame = 0; frame < 70; ++frame) {
    game.advance(1.0f / 60);
    smallest = std::min(smallest, trophy->getScale());
    largest = std::max(largest, trophy->getScale());
  }
  EXPECT_NEAR(largest, 2.2f, 0.08f);
  EXPECT_NEAR(smallest, 1.8f, 0.08f);
  game.advance(0.26f);  // 1.95 s after the start
  // At 1.95 s the angle is about 350 degrees. Another 0.1 s passes the full turn and leaves it
  // near 8.
  EXPECT_GT(rays->getRotation(), 340) << "a full turn in 2 s";
  game.advance(0.1f);
  EXPECT_LT(rays->getRotation(), 20) << "and round again from 0";

  EXPECT_EQ(view->getParent(), MivoUiLayer::getInstance());
  EXPECT_NE(currentScene(), SCENE_TROPHY);
  // Brings the total to just over 4 s, the moment at which the popup leads to the room by itself.
  game.advance(2.0f);
  EXPECT_EQ(currentScene(), SCENE_TROPHY);
}

TEST_F(TrophyAwardTest, ALevelWithoutATrophyRevealsNothingButStillLeadsToTheRoom) {
  // One level below and one above the four trophies. Each logs a single message and keeps every
  // trophy hidden, but the timed switch must not depend on there being something to reveal.
  for (int level : {0, 5}) {
    SCOPED_TRACE(level);
    MivoData::getInstance()->setOpenTrophy(level);
    engine::LogCapture logs;
    TrophyOpenView* view = TrophyOpenView::create();
    ASSERT_NE(view, nullptr);
    MivoUiLayer::getInstance()->addChild(view);
    EXPECT_EQ(logs.count("TrophyOpenView: no trophy to reveal for level " + std::to_string(level)),
              1);
    for (int number = 1; number <= 4; ++number) {
      EXPECT_FALSE(part(view, "jiangbei_" + std::to_string(number))->isVisible());
    }
    game.advance(4.0f);
    EXPECT_EQ(currentScene(), SCENE_TROPHY);
    // Lets the switch to the room finish before going back to the map. Returning to the map also
    // keeps the next round's scene check from passing on the old scene.
    game.advance(1.2f);
    MivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
  }
}

// The award popup on the map must not override what the player does meanwhile.
TEST_F(TrophyAwardTest, ThePlayersChoiceWinsOverThePopupsSwitchToTheRoom) {
  MivoScreenManager* screens = MivoScreenManager::getInstance();
  awardTrophy(1);
  screens->changeScene(SCENE_MAP, false);
  ASSERT_NE(popup(), nullptr);
  game.advance(3.9f);
  // A step chosen in the popup's last moments: its loading view is still up at 4 s.
  screens->changeScene(SCENE_MASK, true);
  // Passes the popup's 4 s mark (3.9 + 0.2) while the switch to the step is still under way. The
  // popup must remove itself and leave that switch alone.
  game.advance(0.2f);
  EXPECT_EQ(currentScene(), SCENE_MASK);
  EXPECT_EQ(popup(), nullptr) << "the popup went without a switch of its own";
  // A switch that was merely postponed would show up within these two seconds.
  game.advance(2.0f);
  EXPECT_EQ(currentScene(), SCENE_MASK);
  EXPECT_FALSE(screens->isChangingScene());
  EXPECT_TRUE(MivoData::getInstance()->getIsOpenTrophy()) << "the room still sparkles";

  // Each award is presented once.
  screens->changeScene(SCENE_MAP, false);
  // The waiting mark is still set here, yet no popup appears. Presenting an award on the map is
  // therefore remembered separately from the mark that the room uses for its sparkle.
  EXPECT_EQ(popup(), nullptr);
}

}  // namespace
