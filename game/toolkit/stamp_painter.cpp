#include "game/toolkit/stamp_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The blends are written as plain float expressions; the build uses ISO C++ (no GNU extensions),
// so the compiler does not fuse them into multiply-adds and every pass rounds the same way.

namespace {

// Radii up to this size get their cover weights from a table of r² entries.
constexpr int64_t kMaxTableRadius = 1024;

uint8_t clearByte(uint8_t canvas, uint8_t source) {
  return static_cast<uint8_t>(static_cast<int>(canvas * 0.6f + source * 0.4f));
}

uint8_t coverByte(float keep, float weight, uint8_t canvas, uint8_t source) {
  return static_cast<uint8_t>(static_cast<int>(keep * canvas + weight * source));
}

// floor(√value) for value ≥ 0.
int64_t floorSqrt(int64_t value) {
  int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
  while (root > 0 && root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

// The integer distance of the cover rule: the axis distance when the points share a row or a
// column, else the truncated Euclidean distance.
int64_t coverDistance(int64_t dx, int64_t dy) {
  if (dx == 0) return std::llabs(dy);
  if (dy == 0) return std::llabs(dx);
  return static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// u = (r − d) / r. Pixels at or beyond the brush edge get no strength (u = 0); for the stamps a
// stroke produces that only happens at d = r.
float coverWeight(int radius, int64_t dx, int64_t dy) {
  if (std::llabs(dx) >= radius || std::llabs(dy) >= radius) return 0.0f;
  const int64_t d = coverDistance(dx, dy);
  if (d >= radius) return 0.0f;
  return static_cast<float>(radius - d) / static_cast<float>(radius);
}

// The number of whole pixels both buffers hold at the canvas's addressing.
size_t paintablePixels(PixelBuffer canvas, std::span<const uint8_t> source) {
  if (!canvas.data || !source.data() || canvas.width <= 0 || canvas.height <= 0) return 0;
  const size_t area = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  return std::min({area, canvas.length / 4, source.size() / 4});
}

}  // namespace

template <class SpanFn>
void StampPainter::forEachSpan(int radius, const DrawRect& rect, PixelBuffer canvas,
                               const uint8_t* source, size_t pixels, SpanFn&& fn) {
  const int64_t width = canvas.width;
  const int64_t height = canvas.height;
  int64_t x0 = std::max<int64_t>(rect.minX, 0);
  int64_t x1 = std::min<int64_t>(rect.maxX, width - 1);
  int64_t y0 = std::max<int64_t>(rect.minY, 1);
  int64_t y1 = std::min<int64_t>(rect.maxY, height);
  const int64_t r = std::llabs(static_cast<int64_t>(radius));
  if (rect.isRound) {
    y0 = std::max<int64_t>(y0, rect.centerY - (r - 1));
    y1 = std::min<int64_t>(y1, rect.centerY + (r - 1));
  }
  if (x0 > x1 || y0 > y1) return;
  for (int64_t y = y0; y <= y1; ++y) {
    int64_t spanX0 = x0;
    int64_t spanX1 = x1;
    if (rect.isRound) {
      const int64_t dy = y - rect.centerY;
      const int64_t halfWidth = floorSqrt(r * r - dy * dy - 1);
      spanX0 = std::max<int64_t>(spanX0, rect.centerX - halfWidth);
      spanX1 = std::min<int64_t>(spanX1, rect.centerX + halfWidth);
    }
    const int64_t rowStart = (height - y) * width;
    spanX1 = std::min<int64_t>(spanX1, static_cast<int64_t>(pixels) - 1 - rowStart);
    if (spanX0 > spanX1) continue;
    const size_t offset = static_cast<size_t>(rowStart + spanX0) * 4;
    fn(y, spanX0, Span{canvas.data + offset, source + offset, spanX1 - spanX0 + 1});
  }
}

void StampPainter::prepareCover(int radius) {
  if (radius == coverRadius_ || radius > kMaxTableRadius) return;
  coverRadius_ = radius;
  const int64_t r = radius;
  coverWeights_.resize(static_cast<size_t>(r * r));
  keepWeights_.resize(coverWeights_.size());
  // Every q = dx² + dy² in [d², (d + 1)²) has the truncated distance d.
  for (int64_t d = 0; d < r; ++d) {
    const float u = static_cast<float>(r - d) / static_cast<float>(r);
    for (int64_t q = d * d; q < std::min((d + 1) * (d + 1), r * r); ++q) {
      coverWeights_[q] = u;
      keepWeights_[q] = 1.0f - u;
    }
  }
}

bool StampPainter::paint(DRAWTYPE rule, int radius, std::span<const DrawRect> rects,
                         PixelBuffer canvas, std::span<const uint8_t> source) {
  const size_t pixels = paintablePixels(canvas, source);
  if (pixels == 0) return false;
  bool changed = false;
  switch (rule) {
    case DRAW_COPY:
      // Once a change is seen the comparison is skipped for the rest of the pass.
      for (const DrawRect& rect : rects) {
        forEachSpan(radius, rect, canvas, source.data(), pixels, [&](int64_t, int64_t, Span s) {
          const size_t bytes = static_cast<size_t>(s.count) * 4;
          if (!changed) changed = std::memcmp(s.canvas, s.source, bytes) != 0;
          std::memcpy(s.canvas, s.source, bytes);
        });
      }
      break;
    case DRAW_CLEAR: {
      uint8_t difference = 0;
      for (const DrawRect& rect : rects) {
        forEachSpan(radius, rect, canvas, source.data(), pixels, [&](int64_t, int64_t, Span s) {
          const int64_t bytes = s.count * 4;
          for (int64_t i = 0; i < bytes; ++i) {
            const uint8_t blended = clearByte(s.canvas[i], s.source[i]);
            difference |= static_cast<uint8_t>(blended ^ s.canvas[i]);
            s.canvas[i] = blended;
          }
        });
      }
      changed = difference != 0;
      break;
    }
    case DRAW_COVER: {
      // A brush without size has no strength anywhere (u would be 0 / 0).
      if (radius <= 0) return false;
      prepareCover(radius);
      const bool tabled = radius == coverRadius_;
      const int64_t r = radius;
      uint8_t difference = 0;
      for (const DrawRect& rect : rects) {
        forEachSpan(radius, rect, canvas, source.data(), pixels,
                    [&](int64_t y, int64_t x0, Span s) {
                      const int64_t dy = y - rect.centerY;
                      if (std::llabs(dy) >= r) return;
                      for (int64_t i = 0; i < s.count; ++i) {
                        const int64_t dx = x0 + i - rect.centerX;
                        if (std::llabs(dx) >= r) continue;
                        float weight;
                        float keep;
                        if (tabled) {
                          const int64_t q = dx * dx + dy * dy;
                          if (q >= r * r) continue;
                          weight = coverWeights_[q];
                          keep = keepWeights_[q];
                        } else {
                          weight = coverWeight(radius, dx, dy);
                          keep = 1.0f - weight;
                        }
                        uint8_t* c = s.canvas + i * 4;
                        const uint8_t* src = s.source + i * 4;
                        for (int b = 0; b < 4; ++b) {
                          const uint8_t blended = coverByte(keep, weight, c[b], src[b]);
                          difference |= static_cast<uint8_t>(blended ^ c[b]);
                          c[b] = blended;
                        }
                      }
                    });
      }
      changed = difference != 0;
      break;
    }
  }
  return changed;
}

bool paintPixel(DRAWTYPE rule, int radius, const DrawRect& rect, int x, int y, PixelBuffer canvas,
                std::span<const uint8_t> source) {
  const size_t pixels = paintablePixels(canvas, source);
  if (x < 0 || x >= canvas.width || y < 1 || y > canvas.height) return false;
  const size_t index = static_cast<size_t>(x) +
                       static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height - y);
  if (index >= pixels) return false;
  uint8_t* c = canvas.data + index * 4;
  const uint8_t* s = source.data() + index * 4;
  const uint8_t before[4] = {c[0], c[1], c[2], c[3]};
  switch (rule) {
    case DRAW_COPY:
      std::memcpy(c, s, 4);
      break;
    case DRAW_CLEAR:
      for (int b = 0; b < 4; ++b) c[b] = clearByte(c[b], s[b]);
      break;
    case DRAW_COVER: {
      if (radius <= 0) return false;
      const float weight =
          coverWeight(radius, int64_t{x} - rect.centerX, int64_t{y} - rect.centerY);
      for (int b = 0; b < 4; ++b) c[b] = coverByte(1.0f - weight, weight, c[b], s[b]);
      break;
    }
  }
  return std::memcmp(before, c, 4) != 0;
}
