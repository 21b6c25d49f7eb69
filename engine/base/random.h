// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace engine {

// The one seedable uniform random source used wherever the game needs chance.
// A small PCG32 generator, so sequences are identical on every platform and compiler.
class Random {
 public:
  static Random& shared();

  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { seed_(seed); }
  void seed(uint64_t value) { seed_(value); }

  uint32_t next();
  // Uniform in [0, 1).
  float uniform();
  // Uniform in [-1, 1).
  float symmetric() { return uniform() * 2.0f - 1.0f; }
  // Uniform in [low, high).
  float range(float low, float high) { return low + (high - low) * uniform(); }
  // Uniform integer in [low, high], both ends included; low when high < low.
  int rangeInt(int low, int high);
  // next() mod n, the way the game draws its chances; 0 when n is 0 (a number is drawn all the
  // same, so the sequence does not depend on n).
  uint32_t below(uint32_t n) {
    const uint32_t value = next();
    return n ? value % n : 0;
  }

 private:
  void seed_(uint64_t value);
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
