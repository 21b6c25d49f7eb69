// SPDX-License-Identifier: MIT
#include "engine/layout/keyframes.h"

#include <gtest/gtest.h>

namespace engine::layout {
namespace {

// Checks how a track of keyframes is sampled at a frame: numbers and points blend between
// neighbouring keys, while strings and booleans switch at their key. Each test builds a track with
// this helper, samples it and reads the value back with std::get, which throws if the sampler
// returned another type.
Track track(TrackProperty property, std::vector<Keyframe> keys) {
  return Track{"n", property, std::move(keys)};
}

TEST(Keyframes, NumbersMoveLinearlyAndHoldOutsideTheKeys) {
  Track rotation =
      track(TrackProperty::Rotation, {{10, 0.0f}, {20, 100.0f}, {30, 50.0f, true}, {40, 0.0f}});
  struct Case {
    double frame;
    float value;
  } cases[] = {
      {0, 0},  {10, 0},  {15, 50}, {20, 100}, {25, 75}, {30, 50}, {35, 50} /* stepped key holds */,
      {40, 0}, {1000, 0}};
  // Frame 25 is halfway from 100 to 50 and gives 75. Frame 35 stays at 50 instead of blending to
  // 25, because the key at 30 carries the step flag.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(std::get<float>(sampleTrack(rotation, c.frame)), c.value) << c.frame;
  }
  Track position = track(TrackProperty::Position, {{0, Vec2(0, 10)}, {60, Vec2(60, -10)}});
  EXPECT_EQ(std::get<Vec2>(sampleTrack(position, 30)), Vec2(30, 0));
}

TEST(Keyframes, VisibilityAndPicturesStep) {
  Track file = track(TrackProperty::File, {{0, std::string("a.png")}, {6, std::string("b.png")}});
  EXPECT_EQ(std::get<std::string>(sampleTrack(file, 5.99)), "a.png");
  EXPECT_EQ(std::get<std::string>(sampleTrack(file, 6)), "b.png");
  Track visible = track(TrackProperty::Visible, {{0, true}, {10, false}});
  EXPECT_TRUE(std::get<bool>(sampleTrack(visible, 9.5)));
  EXPECT_FALSE(std::get<bool>(sampleTrack(visible, 10)));
}

TEST(Keyframes, KeysOnTheSameFrameJumpToTheLaterOne) {
  Track opacity =
      track(TrackProperty::Opacity, {{0, 0.0f}, {10, 100.0f}, {10, 200.0f}, {20, 0.0f}});
  EXPECT_FLOAT_EQ(std::get<float>(sampleTrack(opacity, 10)), 200);
  // The blend after the shared frame starts from the later key: halfway from 200 to 0 is 100,
  // where the earlier key would give 50.
  EXPECT_FLOAT_EQ(std::get<float>(sampleTrack(opacity, 15)), 100);
}

}  // namespace
}  // namespace engine::layout
