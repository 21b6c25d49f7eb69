// SPDX-License-Identifier: MIT
#include "engine/layout/keyframes.h"

#include <algorithm>

namespace engine::layout {
namespace {

// Finds the key in force at a frame and blends it towards the next one. The binary search relies
// on the keys being sorted by frame.
float lerp(float a, float b, double t) {
  return static_cast<float>(a + (b - a) * t);
}

bool interpolates(TrackProperty property) {
  return property != TrackProperty::Visible && property != TrackProperty::File;
}

}  // namespace

KeyValue sampleTrack(const Track& track, double frame) {
  if (track.keys.empty()) return {};
  // The first key after `frame`; the key in force is the one before it.
  auto next = std::upper_bound(track.keys.begin(), track.keys.end(), frame,
                               [](double f, const Keyframe& k) { return f < k.frame; });
  if (next == track.keys.begin()) return next->value;
  const Keyframe& current = *std::prev(next);
  if (next == track.keys.end() || current.step || !interpolates(track.property)) {
    return current.value;
  }
  // Keys at frames 10 and 20 sampled at 12.5 give t = 0.25. The search leaves current at or before
  // the frame and next strictly after it, so the divisor is above zero even where keys share a
  // frame.
  double t = (frame - current.frame) / (next->frame - current.frame);
  const Vec2* a2 = std::get_if<Vec2>(&current.value);
  const Vec2* b2 = std::get_if<Vec2>(&next->value);
  if (a2 && b2) return Vec2(lerp(a2->x, b2->x, t), lerp(a2->y, b2->y, t));
  const float* a1 = std::get_if<float>(&current.value);
  const float* b1 = std::get_if<float>(&next->value);
  if (a1 && b1) return lerp(*a1, *b1, t);
  return current.value;
}

}  // namespace engine::layout
