// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/toolkit/draw_types.h"

// Plain single-precision arithmetic: no fused multiply-adds (GCC does not fuse in ISO mode).
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

// The painting pass written the plain way, as the painting engine is defined: stamp by stamp in
// order, x outer and y inner, one pixel at a time. Tests compare the engine against it byte for
// byte and the benchmark measures it beside the engine. Returns true when a canvas byte changed.
// With kRowsFirst the loops are swapped (y outer): the same visits in the same per-pixel order.
template <bool kRowsFirst = false>
inline bool referencePaint(DRAWTYPE rule, int radius, std::span<const DrawRect> rects, int width,
                           int height, std::span<uint8_t> canvas, std::span<const uint8_t> source) {
  bool changed = false;
  for (const DrawRect& rect : rects) {
    const int64_t outerFirst = kRowsFirst ? rect.minY : rect.minX;
    const int64_t outerLast = kRowsFirst ? rect.maxY : rect.maxX;
    const int64_t innerFirst = kRowsFirst ? rect.minX : rect.minY;
    const int64_t innerLast = kRowsFirst ? rect.maxX : rect.maxY;
    for (int64_t outer = outerFirst; outer <= outerLast; ++outer) {
      for (int64_t inner = innerFirst; inner <= innerLast; ++inner) {
        const int64_t x = kRowsFirst ? inner : outer;
        const int64_t y = kRowsFirst ? outer : inner;
        if (x < 0 || x >= width || height - y < 0 || height - y >= height) continue;
        const size_t offset = static_cast<size_t>(x + int64_t{width} * (height - y)) * 4;
        // Both buffers must hold the whole pixel (a broken image may be short).
        if (offset + 4 > canvas.size() || offset + 4 > source.size()) continue;
        const int64_t dx = x - rect.centerX;
        const int64_t dy = y - rect.centerY;
        if (rect.isRound && dx * dx + dy * dy >= int64_t{radius} * radius) continue;
        for (size_t b = offset; b < offset + 4; ++b) {
          const uint8_t c = canvas[b];
          const uint8_t s = source[b];
          uint8_t result = c;
          if (rule == DRAW_COPY) {
            result = s;
          } else if (rule == DRAW_CLEAR) {
            result = static_cast<uint8_t>(static_cast<int>(c * 0.6f + s * 0.4f));
          } else {
            if (radius <= 0) continue;  // no brush, no strength
            int64_t d;
            if (dx == 0) {
              d = std::llabs(dy);
            } else if (dy == 0) {
              d = std::llabs(dx);
            } else {
              d = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            }
            float u = static_cast<float>(radius - d) / static_cast<float>(radius);
            if (u < 0) u = 0;  // beyond the brush edge
            result = static_cast<uint8_t>(static_cast<int>((1.0f - u) * c + u * s));
          }
          changed = changed || result != c;
          canvas[b] = result;
        }
      }
    }
  }
  return changed;
}
