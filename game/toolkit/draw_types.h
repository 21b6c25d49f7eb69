// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The painting rule of the painting engine.
enum DRAWTYPE {
  DRAW_COPY = 0,   // canvas pixel := source pixel
  DRAW_COVER = 1,  // blend toward the source, full strength at the stamp centre, none at its edge
  DRAW_CLEAR = 2,  // move 40 % of the way toward the source on every visit
};

// One brush stamp in the target sprite's node space (y grows upward); bounds are inclusive.
struct DrawRect {
  int32_t minX = 0;
  int32_t maxX = 0;
  int32_t minY = 0;
  int32_t maxY = 0;
  int32_t centerX = 0;
  int32_t centerY = 0;
  // Only pixels strictly inside the brush circle around the centre are painted.
  bool isRound = false;

  bool operator==(const DrawRect&) const = default;
};
