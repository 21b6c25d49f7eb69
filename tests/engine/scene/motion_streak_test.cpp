// SPDX-License-Identifier: MIT
#include "engine/scene/motion_streak.h"

#include <gtest/gtest.h>

#include "engine/support/render_fixture.h"

namespace engine {
namespace {

class MotionStreakTest : public testing::SceneRenderTest {
 protected:
  // A white streak 10 wide that lays a point every 5 points of travel and fades in 1 s, moved
  // from (20, 80) to the right by 10 a frame for 16 frames.
  MotionStreak* drag() {
    MotionStreak* streak = MotionStreak::create(1.0f, 5, 10, {255, 255, 255}, nullptr);
    scene->addChild(streak);
    streak->setPosition(20, 80);
    step(1 / 60.0f);
    for (int i = 1; i <= 16; ++i) {
      streak->setPosition(20 + 10.0f * float(i), 80);
      step(1 / 60.0f);
    }
    return streak;
  }
};

TEST_F(MotionStreakTest, LeavesAFadingRibbonBehindItsPath) {
  MotionStreak* streak = drag();
  EXPECT_EQ(streak->getPointCount(), 17u);
  Image frame = step(0);
  uint8_t oldest = pixelAt(frame, 22, 80).r;
  uint8_t middle = pixelAt(frame, 100, 80).r;
  uint8_t newest = pixelAt(frame, 178, 80).r;
  EXPECT_GT(middle, oldest);
  EXPECT_GT(newest, middle);
  EXPECT_GT(newest, 220);
  EXPECT_GT(oldest, 150);                   // 16 frames of a 1 s fade
  EXPECT_GT(pixelAt(frame, 100, 83).r, 0);  // inside the 10-point stroke
  EXPECT_EQ(pixelAt(frame, 100, 87).r, 0);  // outside it
  EXPECT_EQ(pixelAt(frame, 190, 80).r, 0);  // ahead of the head
}

TEST_F(MotionStreakTest, ShortMovesAddNoPointAndTheRibbonFadesAway) {
  MotionStreak* streak = drag();
  streak->setPosition(182, 80);  // less than the minimum segment
  step(1 / 60.0f);
  EXPECT_EQ(streak->getPointCount(), 17u);
  for (int i = 0; i < 70; ++i) step(1 / 60.0f);  // more than the fade time without moving
  EXPECT_LE(streak->getPointCount(), 1u);
  Image frame = step(0);
  EXPECT_EQ(pixelAt(frame, 100, 80).r, 0);
}

}  // namespace
}  // namespace engine
