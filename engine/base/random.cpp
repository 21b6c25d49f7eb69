// SPDX-License-Identifier: MIT
#include "engine/base/random.h"

namespace engine {

// Draws numbers from a 64-bit state that moves on with each next(), so the same seed and the same
// order of draws give the same values.
Random& Random::shared() {
  static Random instance;
  return instance;
}

void Random::seed_(uint64_t value) {
  state_ = 0;
  increment_ = (value << 1u) | 1u;
  next();
  state_ += value;
  next();
}

uint32_t Random::next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::uniform() {
  // 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::rangeInt(int low, int high) {
  if (high <= low) return low;
  // 64-bit arithmetic is needed because the full int range spans 2^32 values.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
  return static_cast<int>(low + static_cast<int64_t>(next() % span));
}

}  // namespace engine
