// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

// What a particle description file says (docs/particle-format.md), with its defaults filled in.
struct ParticleDescription {
  // The sane ranges every number read from a file is clamped to (docs/particle-format.md).
  static constexpr int kMostParticles = 10000;
  static constexpr float kLongestDuration = 3600;  // seconds
  static constexpr float kHighestRate = 100000;    // particles a second
  static constexpr float kLongestLife = 3600;      // seconds
  static constexpr float kFastest = 100000;        // points a second (and a second squared)
  static constexpr float kWidestTurn = 36000;      // degrees
  static constexpr float kLargestSize = 4096;      // points
  static constexpr float kWidestSpread = 100000;   // points

  std::string texture;  // empty: a soft round dot
  int maxParticles = 100;
  float duration = -1;      // seconds; -1 emits forever, 0 emits maxParticles at once
  float emissionRate = -1;  // particles a second; -1 = maxParticles / life
  float life = 1, lifeVariance = 0;
  float speed = 100, speedVariance = 0;
  float angle = 90, angleVariance = 0;  // degrees counter-clockwise from +x
  Vec2 gravity;
  float startSize = 16, startSizeVariance = 0;
  float endSize = -1, endSizeVariance = 0;  // -1 = the start size
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 1}, endColorVariance{0, 0, 0, 0};
  bool hasEndColor = false;  // without "endColor" particles keep their start colour
  float rotation = 0, rotationVariance = 0;
  float endRotation = 0, endRotationVariance = 0;
  bool hasEndRotation = false;  // without "endRotation" particles keep their start rotation
  Vec2 positionVariance;
  bool additive = false;      // "blend": "add"
  bool freePositions = true;  // "positionType": "free" (default) or "relative"
  bool autoRemove = true;     // finite systems leave their parent when done

  // Reads a description; false (and the defaults) for text that is not a JSON object.
  // Fields of the wrong type are ignored; counts and times are clamped to sane ranges.
  bool parse(std::string_view json);
  // Brings every number into its sane range (parse does this; for descriptions built in code).
  void clampToSaneRanges();
  // The rate actually used: emissionRate, or maxParticles / life when it is not given.
  float effectiveRate() const;
};

}  // namespace engine
