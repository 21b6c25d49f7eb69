// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_stroke.h"

#include <cmath>
#include <cstdlib>
#include <limits>

int32_t truncToInt(float value) {
  if (std::isnan(value)) return 0;
  // 2^31 is exactly representable; every float below it converts without overflow.
  constexpr float limit = 2147483648.0f;
  if (value >= limit) return std::numeric_limits<int32_t>::max();
  if (value < -limit) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

namespace {

// The stamp reaching `halfWidth` and `halfHeight` from `point` on each side.
DrawRect stampAround(engine::Vec2 point, float halfWidth, float halfHeight, bool isRound) {
  return {truncToInt(point.x - halfWidth),
          truncToInt(point.x + halfWidth),
          truncToInt(point.y - halfHeight),
          truncToInt(point.y + halfHeight),
          truncToInt(point.x),
          truncToInt(point.y),
          isRound};
}

}  // namespace

DrawRect makeDiscStamp(engine::Vec2 point, int radius) {
  const float r = static_cast<float>(radius);
  return stampAround(point, r, r, true);
}

DrawRect makeBarStamp(engine::Vec2 point, bool horizontal, int radius, DRAWTYPE drawType) {
  const float r = static_cast<float>(radius);
  // The copy rule paints a thicker bar so that a fast copy stroke leaves no gaps.
  const float e = drawType == DRAW_COPY ? 5.0f : 0.0f;
  return horizontal ? stampAround(point, r, e, false) : stampAround(point, e, r, false);
}

void appendStrokeBars(engine::Vec2 last, engine::Vec2 point, int radius, DRAWTYPE drawType,
                      std::vector<DrawRect>& out) {
  const float dx = point.x - last.x;
  const float dy = point.y - last.y;
  const int64_t ax = std::llabs(truncToInt(dx));
  const int64_t ay = std::llabs(truncToInt(dy));
  const float slope = dy / dx;
  if (ax > ay) {
    // Mostly horizontal motion: vertical bars one column apart.
    const float s = dx > 0 ? 1.0f : -1.0f;
    for (int64_t k = 0; k <= ax; ++k) {
      const float step = s * static_cast<float>(k);
      out.push_back(makeBarStamp({last.x + step, last.y + slope * step}, false, radius, drawType));
    }
  } else {
    // Mostly vertical motion, or none: horizontal bars one row apart. The first bar sits on
    // `last` even when the slope is 0 or undefined.
    const float s = dy > 0 ? 1.0f : -1.0f;
    out.push_back(makeBarStamp(last, true, radius, drawType));
    for (int64_t k = 1; k <= ay; ++k) {
      const float step = s * static_cast<float>(k);
      out.push_back(makeBarStamp({last.x + step / slope, last.y + step}, true, radius, drawType));
    }
  }
}

void appendMoveStamps(engine::Vec2 last, engine::Vec2 point, int radius, DRAWTYPE drawType,
                      bool isAuto, std::vector<DrawRect>& out) {
  out.push_back(makeDiscStamp(point, radius));
  if (isAuto) appendStrokeBars(last, point, radius, drawType, out);
}
