// SPDX-License-Identifier: MIT
#include "game/trophies/trophy_view.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/settings.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/view/effect_layer.h"

namespace {

// Where "trophy.csb" stands each trophy (and its silhouette), indexed by trophy number.
const engine::Vec2 kLayoutPlace[] = {{0, 0}, {210, 786}, {470, 786}, {210, 546}, {470, 546}};

// Numbers run from 1 to 4, as in the node names, so tables indexed by them carry an unused entry
// 0.
std::string trophyName(int number) {
  return "jiangbei_" + std::to_string(number);
}

class TrophyViewTest : public GameTest {
 protected:
  void SetUp() override {
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
  }
  // Fetches `room` anew on each call, so node pointers taken from an earlier room should not be
  // used after it. The assertion ends only this helper, not the test that called it.
  void showRoom() {
    MivoScreenManager::getInstance()->changeScene(SCENE_TROPHY, false);
    room = dynamic_cast<TrophyView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(room, nullptr);
  }
  engine::Node* trophy(int number) const {
    return room->getUINode()->getChildByName(trophyName(number));
  }
  engine::Node* silhouette(int number) const {
    return room->getUINode()->getChildByName("jiangbeihui_" + std::to_string(number));
  }
  // Drags are given in window points while trophies are placed in the room's own space, so a grab
  // point has to be converted first.
  engine::Vec2 worldOf(int number) const { return worldPositionOf(trophy(number)); }
  // A key that was never written reads as 0, the same as a stored coordinate of 0.
  static int stored(const std::string& key) { return engine::Settings::instance().getInt(key, 0); }
  // Builds keys such as "trophy2x" for trophy 2 on the x axis.
  static std::string key(int number, char axis) { return "trophy" + std::to_string(number) + axis; }

  TrophyView* room = nullptr;
};

TEST_F(TrophyViewTest, TheSceneSwitchBuildsTheRoomOverItsBackgroundAndShowsTheBanner) {
  showRoom();
  // The view is split over two layers: its background node goes to the background layer, while the
  // rest stays under the room in the main layer.
  EXPECT_EQ(room->getUIBgNode()->getParent(), MivoBgLayer::getInstance());
  EXPECT_EQ(room->getUINode()->getParent(), room);
  EXPECT_EQ(game.shell().count("showBanner"), 1);
}

TEST_F(TrophyViewTest, AFirstVisitStoresEveryLayoutPlaceAndPointsTheHandFromTrophyOne) {
  showRoom();
  MivoData* data = MivoData::getInstance();
  // Entry 0 is padding, so that the trophy number can be used directly as the index, as in the
  // layout table.
  const int x[] = {0, data->getTrophy1X(), data->getTrophy2X(), data->getTrophy3X(),
                   data->getTrophy4X()};
  const int y[] = {0, data->getTrophy1Y(), data->getTrophy2Y(), data->getTrophy3Y(),
                   data->getTrophy4Y()};
  for (int number = 1; number <= 4; ++number) {
    SCOPED_TRACE(number);
    EXPECT_EQ(x[number], kLayoutPlace[number].x);
    EXPECT_EQ(y[number], kLayoutPlace[number].y);
    EXPECT_EQ(stored(key(number, 'x')), x[number]);
    EXPECT_EQ(stored(key(number, 'y')), y[number]);
  }

  // Level 0: the hand still starts at the hidden trophy 1 and slides to the window's centre.
  engine::Sprite* hand = MivoEffectLayer::getInstance()->getMoveHead();
  // The hand belongs to the effect layer, not to the room, and works in window points. That is why
  // its start is compared with the trophy's world position.
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(trophy(1)->isVisible());
  const engine::Vec2 from = worldOf(1);
  EXPECT_NEAR(hand->getPositionX(), from.x, 0.01f);
  EXPECT_NEAR(hand->getPositionY(), from.y, 0.01f);
  // Just before the end of the slide, when the hand is almost at the centre of the 720 x 1280
  // window. The tolerance of 3 points covers the part still to go.
  game.advance(0.99f);
  EXPECT_NEAR(hand->getPositionX(), 360, 3);
  EXPECT_NEAR(hand->getPositionY(), 640, 3);

  // No earned trophy, so nothing is picked up and the hand keeps going.
  game.drag(from, {100, 100});
  // Picking up a trophy is what removes the hand. A hidden trophy cannot be picked, so the drag
  // changes neither the hand nor the stored place.
  EXPECT_EQ(room->getClickNode(), nullptr);
  EXPECT_NE(MivoEffectLayer::getInstance()->getMoveHead(), nullptr);
  EXPECT_EQ(stored("trophy1x"), kLayoutPlace[1].x);
}

TEST_F(TrophyViewTest, EarnedTrophiesStandAndTheOthersShowTheirSilhouettes) {
  for (int level : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    MivoData::getInstance()->setOpenTrophy(level);
    showRoom();
    for (int number = 1; number <= 4; ++number) {
      // The two pictures of a number are opposites: level 2 shows trophies 1 and 2 and the
      // silhouettes of 3 and 4. Exactly one of each pair is visible.
      EXPECT_EQ(trophy(number)->isVisible(), number <= level) << number;
      EXPECT_EQ(silhouette(number)->isVisible(), number > level) << number;
    }
  }
}

TEST_F(TrophyViewTest, ANewTrophySparklesOnceAtItsLayoutPlace) {
  struct Case {
    int level;
    bool awarded;
    int sparkles;
  };
  // A sparkle needs both a waiting award and a level from 1 to 4. The row with level 2 lacks the
  // award; levels 0, 5 and -1 have it but match no trophy.
  const Case cases[] = {{1, true, 1}, {3, true, 1}, {4, true, 1}, {2, false, 0},
                        {0, true, 0}, {5, true, 0}, {-1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MivoData* data = MivoData::getInstance();
    data->setOpenTrophy(c.level);
    data->setIsOpenTrophy(c.awarded);
    // The newest trophy was moved before: the sparkle still goes where the layout puts it.
    data->setTrophy1X(10), data->setTrophy1Y(20), data->setTrophy3X(10), data->setTrophy3Y(20);
    // Trophies 1, 3 and 4, the ones that sparkle in the table, all get a moved place, so using the
    // saved place instead of the layout's would fail the position check.
    data->setTrophy4X(10), data->setTrophy4Y(20);
    game.audio().clearCalls();
    showRoom();
    EXPECT_EQ(particlesInEffectLayer(), c.sparkles);
    EXPECT_EQ(game.audio().count("playEffect", "lingling.mp3"), c.sparkles);
    // Cleared even when the level matches no trophy, so a waiting mark never survives a visit to
    // the room.
    EXPECT_FALSE(data->getIsOpenTrophy());
    if (c.sparkles == 0) continue;
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      if (!dynamic_cast<engine::ParticleSystem*>(child)) continue;
      // The layout place is in the room's space and the particles are in the effect layer, so the
      // expected point is converted to window points.
      const engine::Vec2 layout = room->getUINode()->convertToWorldSpace(kLayoutPlace[c.level]);
      EXPECT_NEAR(child->getPositionX(), layout.x, 0.01f);
      EXPECT_NEAR(child->getPositionY(), layout.y, 0.01f);
    }
    // Cleared in memory only: the store is not written for it.
    game.advance(0.1f);
    showRoom();
    EXPECT_EQ(particlesInEffectLayer(), 0);
  }
}

TEST_F(TrophyViewTest, ADraggedTrophyFollowsTheFingerAndItsPlaceSurvivesARestart) {
  MivoData::getInstance()->setOpenTrophy(2);
  showRoom();
  // The fractions are deliberate: the trophy on screen follows the finger exactly, but the store
  // keeps whole numbers with the fraction cut off.
  const engine::Vec2 to(300.7f, 200.4f);
  game.drag(worldOf(2), to);
  EXPECT_EQ(room->getClickNode(), trophy(2)) << "kept until the next touch";
  EXPECT_EQ(MivoEffectLayer::getInstance()->getMoveHead(), nullptr);
  const engine::Vec2 local = room->getUINode()->convertToNodeSpace(to);
  EXPECT_NEAR(trophy(2)->getPositionX(), local.x, 0.01f);
  EXPECT_NEAR(trophy(2)->getPositionY(), local.y, 0.01f);
  EXPECT_EQ(stored("trophy2x"), static_cast<int>(local.x));
  EXPECT_EQ(stored("trophy2y"), static_cast<int>(local.y));
  EXPECT_EQ(stored("trophy1x"), kLayoutPlace[1].x) << "the others keep their places";

  // After the restart the old room pointer is stale until showRoom() sets it again, and the data
  // object is fetched anew as well.
  game.relaunch();
  MivoData* data = MivoData::getInstance();
  // The level was set in memory without an award, so it can only have reached the store together
  // with the moved trophy's place.
  EXPECT_EQ(data->getOpenTrophy(), 2) << "every move writes the whole stored state";
  showRoom();
  // The trophy returns to the truncated place, less than one point from where it was dropped on
  // each axis.
  EXPECT_EQ(trophy(2)->getPositionX(), static_cast<float>(static_cast<int>(local.x)));
  EXPECT_EQ(trophy(2)->getPositionY(), static_cast<float>(static_cast<int>(local.y)));
  EXPECT_EQ(MivoEffectLayer::getInstance()->getMoveHead(), nullptr) << "not a first visit";
}

TEST_F(TrophyViewTest, TheLowerNumberedOfTwoOverlappingTrophiesIsPickedUp) {
  MivoData* data = MivoData::getInstance();
  data->setOpenTrophy(3);
  data->setTrophy1X(300), data->setTrophy1Y(300);
  data->setTrophy3X(300), data->setTrophy3Y(300);
  data->setTrophy2X(305), data->setTrophy2Y(300);
  // The grab point is the shared place of trophies 1 and 3, and trophy 2 is only 5 points away.
  // All three lie under the finger, and the search in number order stops at the first.
  showRoom();
  game.drag(worldOf(1), {500, 900});
  EXPECT_EQ(room->getClickNode(), trophy(1));
  EXPECT_EQ(trophy(3)->getPositionX(), 300);
  EXPECT_NE(stored("trophy1x"), 300);
}

TEST_F(TrophyViewTest, ASilhouetteCannotBeDragged) {
  MivoData::getInstance()->setOpenTrophy(3);
  showRoom();
  const engine::Vec2 place = worldOf(4);
  game.drag(place, {100, 100});
  // At level 3 trophy 4 is hidden and only its silhouette stands there. Neither picture may react,
  // so both must still be at the layout place.
  EXPECT_EQ(room->getClickNode(), nullptr);
  EXPECT_EQ(trophy(4)->getPosition(), kLayoutPlace[4]);
  EXPECT_EQ(silhouette(4)->getPosition(), kLayoutPlace[4]);
}

TEST_F(TrophyViewTest, PlacesThatTruncateToTheOriginCountAsNeverPlaced) {
  MivoData::getInstance()->setOpenTrophy(1);
  showRoom();
  // The room's root sits at the window's origin on 720 x 1280, so this is below one point in it.
  const engine::Vec2 corner = room->getUINode()->convertToWorldSpace({0.9f, 0.6f});
  // The place (0.9, 0.6) is stored as (0, 0), which is also what a trophy that was never moved
  // has. The next visit cannot tell them apart, so it restores the layout place and shows the hand
  // again.
  game.drag(worldOf(1), corner);
  EXPECT_EQ(stored("trophy1x"), 0);
  EXPECT_EQ(stored("trophy1y"), 0);
  showRoom();
  EXPECT_EQ(trophy(1)->getPosition(), kLayoutPlace[1]);
  EXPECT_EQ(stored("trophy1x"), kLayoutPlace[1].x);
  EXPECT_NE(MivoEffectLayer::getInstance()->getMoveHead(), nullptr) << "a first visit again";
}

TEST_F(TrophyViewTest, AMoveBelowOnePointStillStoresTheTruncatedPlace) {
  MivoData* data = MivoData::getInstance();
  data->setOpenTrophy(1);
  data->setTrophy1X(40), data->setTrophy1Y(300);
  showRoom();
  const engine::Vec2 start = room->getUINode()->convertToWorldSpace({40.7f, 300.2f});
  const engine::Vec2 end = room->getUINode()->convertToWorldSpace({40.4f, 300.9f});
  // The trophy ends at about (40.4, 300.9), which is stored as (40, 300). Rounding instead of
  // truncating would give 301.
  game.drag(start, end);
  EXPECT_EQ(stored("trophy1x"), 40);
  EXPECT_EQ(stored("trophy1y"), 300);
}

TEST_F(TrophyViewTest, ChangingANodeThatIsNoTrophyStoresNothingButStillWrites) {
  showRoom();
  MivoData* data = MivoData::getInstance();
  data->setTrophy3X(77);
  data->setCoinNum(5);
  // Neither a silhouette nor null matches a trophy, so no place is taken over. The write still
  // happens and carries the two values set above, 77 and 5, into the store.
  room->changeTrophy(silhouette(3));
  room->changeTrophy(nullptr);
  EXPECT_EQ(data->getTrophy3X(), 77);
  EXPECT_EQ(stored("trophy3x"), 77);
  EXPECT_EQ(stored("coin"), 5);
}

// The room's top shelf never stands over the name plate of the background, whatever the window.
TEST(TrophyShapeTest, TheTopShelfStaysBelowTheNamePlateOnEveryWindow) {
  // Windows of very different proportions, from tall and narrow to square, because the layout is
  // fitted to each of them in a different way.
  for (const engine::Size window : {engine::Size{720, 1280}, engine::Size{1080, 2340},
                                    engine::Size{1536, 2048}, engine::Size{1200, 1200}}) {
    SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
    // Every window gets a game of its own, which ends with the round. That is why no shared
    // fixture with a single game is used here.
    GameHarness game({.window = window});
    engine::Settings::instance().setBool("yinsi_agree", true);
    game.launch();
    MivoScreenManager::getInstance()->changeScene(SCENE_TROPHY, false);
    auto* room = dynamic_cast<TrophyView*>(MivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(room, nullptr);
    // At level 0 all silhouettes are visible. Number 1 stands on the upper shelf and number 3 on
    // the lower one, so the two cover both limits.
    engine::Node* top = room->getUINode()->getChildByName("jiangbeihui_1");
    engine::Node* lower = room->getUINode()->getChildByName("jiangbeihui_3");
    // A point 250 below the top of the 1024 high design, so y = 774 counted from the bottom. It is
    // converted through the background node, which may be scaled differently from the room, so
    // only window points can be compared.
    const float plate = room->getUIBgNode()->convertToWorldSpace({340, 1024 - 250}).y;
    // Bounding boxes are given in the parent's space, here the room's root, so that node does the
    // conversion. One point of slack absorbs rounding.
    EXPECT_LE(room->getUINode()->convertToWorldSpace({0, top->getBoundingBox().maxY()}).y,
              plate + 1);
    // The other limit: making room for the name plate must not push the lower shelf below the
    // window's bottom edge at y = 0.
    EXPECT_GT(room->getUINode()->convertToWorldSpace({0, lower->getBoundingBox().minY()}).y, 0);
  }
}

}  // namespace
