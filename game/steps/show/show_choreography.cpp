// SPDX-License-Identifier: MIT
#include "game/steps/show/show_choreography.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSway = 3;      // she leans this far each way, once every two beats
constexpr float kHeadTilt = 5;  // her head answers the sway the other way
constexpr float kStrum = 7;     // down on the beat, back up between
constexpr float kRock = 2.5f;
constexpr float kBounceDecay = 4;

}  // namespace

ShowPose showPoseAt(float seconds) {
  ShowPose pose;
  if (seconds < 0) return pose;
  if (seconds < show_song::kSeconds) {
    const float beats = seconds / show_song::kBeatSeconds;
    const float phase = beats - std::floor(beats);
    pose.singing = true;
    pose.bar = static_cast<int>(beats) / 4;
    pose.sway = kSway * std::sin(kPi * beats);
    pose.headTilt = -kHeadTilt * std::sin(kPi * beats);
    pose.strum = kStrum * std::sin(2 * kPi * beats);
    pose.rock = kRock * std::sin(2 * kPi * beats);
    // One sung "la" a beat: open in the middle of the beat, shut at its edges.
    pose.mouth = std::sin(kPi * phase);
    pose.bounce = std::exp(-kBounceDecay * phase);
    return pose;
  }
  const float after = seconds - show_song::kSeconds;
  pose.bar = show_song::kBeats / 4 - 1;
  if (after < show_song::kBowSeconds) pose.bow = std::sin(kPi * after / show_song::kBowSeconds);
  return pose;
}
