#include "game/toolkit/stamp_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The blends are plain float expressions, evaluated in the same order by the scalar and the
// vector code. The build uses ISO C++ (no GNU extensions), so the compiler does not fuse them
// into multiply-adds and every path rounds alike.

namespace {

// Radii up to this size get their cover weights from a table of r² entries.
constexpr int64_t kMaxTableRadius = 1024;
// Pixels whose cover weights are gathered before one blend run.
constexpr int64_t kWeightChunk = 64;
constexpr float kClearKeep = 0.6f;
constexpr float kClearTake = 0.4f;

uint8_t blendByte(float keep, float take, uint8_t canvas, uint8_t source) {
  return static_cast<uint8_t>(static_cast<int>(canvas * keep + source * take));
}

#if defined(__SSE2__)
// Blends the four pixels of `c8` toward those of `s8`; pixel p gets the factors keep[p], take[p].
inline __m128i blendFour(__m128i c8, __m128i s8, const __m128 keep[4], const __m128 take[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i cLow = _mm_unpacklo_epi8(c8, zero);
  const __m128i cHigh = _mm_unpackhi_epi8(c8, zero);
  const __m128i sLow = _mm_unpacklo_epi8(s8, zero);
  const __m128i sHigh = _mm_unpackhi_epi8(s8, zero);
  auto blend = [](__m128i c32, __m128i s32, __m128 k, __m128 t) {
    return _mm_cvttps_epi32(
        _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(c32), k), _mm_mul_ps(_mm_cvtepi32_ps(s32), t)));
  };
  const __m128i p0 =
      blend(_mm_unpacklo_epi16(cLow, zero), _mm_unpacklo_epi16(sLow, zero), keep[0], take[0]);
  const __m128i p1 =
      blend(_mm_unpackhi_epi16(cLow, zero), _mm_unpackhi_epi16(sLow, zero), keep[1], take[1]);
  const __m128i p2 =
      blend(_mm_unpacklo_epi16(cHigh, zero), _mm_unpacklo_epi16(sHigh, zero), keep[2], take[2]);
  const __m128i p3 =
      blend(_mm_unpackhi_epi16(cHigh, zero), _mm_unpackhi_epi16(sHigh, zero), keep[3], take[3]);
  return _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
}
#endif

// canvas := trunc(canvas × keep + source × take) for `count` pixels, with the factors of pixel
// i in keeps[i] and takes[i] when kPerPixel, else keeps[0] and takes[0] for all. Returns the
// bits that changed, OR-ed together.
template <bool kPerPixel>
uint8_t blendPixels(uint8_t* canvas, const uint8_t* source, int64_t count, const float* keeps,
                    const float* takes) {
  int64_t i = 0;
  uint8_t changed = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i difference = zero;
  __m128 keep[4], take[4];
  for (int p = 0; p < 4; ++p) {
    keep[p] = _mm_set1_ps(keeps[0]);
    take[p] = _mm_set1_ps(takes[0]);
  }
  for (; i + 4 <= count; i += 4) {
    if constexpr (kPerPixel) {
      for (int p = 0; p < 4; ++p) {
        keep[p] = _mm_set1_ps(keeps[i + p]);
        take[p] = _mm_set1_ps(takes[i + p]);
      }
    }
    const __m128i c8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas + i * 4));
    const __m128i s8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
    const __m128i r8 = blendFour(c8, s8, keep, take);
    difference = _mm_or_si128(difference, _mm_xor_si128(r8, c8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i * 4), r8);
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(difference, zero)) != 0xFFFF) changed = 1;
#endif
  for (; i < count; ++i) {
    const float keep = kPerPixel ? keeps[i] : keeps[0];
    const float take = kPerPixel ? takes[i] : takes[0];
    for (int64_t b = i * 4; b < i * 4 + 4; ++b) {
      const uint8_t blended = blendByte(keep, take, canvas[b], source[b]);
      changed |= static_cast<uint8_t>(blended ^ canvas[b]);
      canvas[b] = blended;
    }
  }
  return changed;
}

// memcpy for the short runs of a stroke, without a library call per run.
void copyPixels(uint8_t* canvas, const uint8_t* source, int64_t count) {
  const size_t bytes = static_cast<size_t>(count) * 4;
  if (bytes < 16 || bytes > 256) {
    std::memcpy(canvas, source, bytes);
    return;
  }
  for (size_t i = 0; i + 16 < bytes; i += 16) std::memcpy(canvas + i, source + i, 16);
  std::memcpy(canvas + bytes - 16, source + bytes - 16, 16);  // the tail, overlapping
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

// Joins `next` into `into` when both are boxes on the same rows (or columns) whose ranges
// overlap or touch, so that the box they make covers exactly their pixels.
bool joinBoxes(DrawRect& into, const DrawRect& next) {
  if (into.isRound || next.isRound) return false;
  if (into.minY == next.minY && into.maxY == next.maxY &&
      int64_t{next.minX} <= int64_t{into.maxX} + 1 &&
      int64_t{into.minX} <= int64_t{next.maxX} + 1) {
    into.minX = std::min(into.minX, next.minX);
    into.maxX = std::max(into.maxX, next.maxX);
    return true;
  }
  if (into.minX == next.minX && into.maxX == next.maxX &&
      int64_t{next.minY} <= int64_t{into.maxY} + 1 &&
      int64_t{into.minY} <= int64_t{next.maxY} + 1) {
    into.minY = std::min(into.minY, next.minY);
    into.maxY = std::max(into.maxY, next.maxY);
    return true;
  }
  return false;
}

}  // namespace

struct StampPainter::Target {
  uint8_t* canvas;
  const uint8_t* source;
  int64_t width;
  int64_t height;
  int64_t pixels;  // paintable pixels: a prefix of the canvas's pixel order
};

// Calls fn(y, x0, canvasBytes, sourceBytes, count) for every row of `rect` that lands on the
// canvas, with the run of pixels from x0 on that the stamp paints in that row.
template <class SpanFn>
void StampPainter::forEachSpan(const Target& target, int radius, const DrawRect& rect,
                               SpanFn&& fn) {
  int64_t x0 = std::max<int64_t>(rect.minX, 0);
  int64_t x1 = std::min<int64_t>(rect.maxX, target.width - 1);
  int64_t y0 = std::max<int64_t>(rect.minY, 1);
  int64_t y1 = std::min<int64_t>(rect.maxY, target.height);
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
    const int64_t rowStart = (target.height - y) * target.width;
    spanX1 = std::min<int64_t>(spanX1, target.pixels - 1 - rowStart);
    if (spanX0 > spanX1) continue;
    const size_t offset = static_cast<size_t>(rowStart + spanX0) * 4;
    fn(y, spanX0, target.canvas + offset, target.source + offset, spanX1 - spanX0 + 1);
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

bool StampPainter::copy(const Target& target, int radius, std::span<const DrawRect> rects) {
  merged_.clear();
  size_t lastBox = SIZE_MAX;
  for (const DrawRect& rect : rects) {
    if (lastBox != SIZE_MAX && joinBoxes(merged_[lastBox], rect)) continue;
    if (!rect.isRound) lastBox = merged_.size();
    merged_.push_back(rect);
  }
  bool changed = false;
  for (const DrawRect& rect : merged_) {
    forEachSpan(target, radius, rect,
                [&](int64_t, int64_t, uint8_t* canvas, const uint8_t* source, int64_t count) {
                  // Once a change is seen the comparison is skipped for the rest of the pass.
                  if (!changed) changed = std::memcmp(canvas, source, size_t(count) * 4) != 0;
                  copyPixels(canvas, source, count);
                });
  }
  return changed;
}

bool StampPainter::clear(const Target& target, int radius, std::span<const DrawRect> rects) {
  uint8_t changed = 0;
  for (const DrawRect& rect : rects) {
    forEachSpan(target, radius, rect,
                [&](int64_t, int64_t, uint8_t* canvas, const uint8_t* source, int64_t count) {
                  changed |= blendPixels<false>(canvas, source, count, &kClearKeep, &kClearTake);
                });
  }
  return changed != 0;
}

bool StampPainter::cover(const Target& target, int radius, std::span<const DrawRect> rects) {
  // A brush without size has no strength anywhere (u would be 0 / 0).
  if (radius <= 0) return false;
  prepareCover(radius);
  const bool tabled = radius == coverRadius_;
  const float* tableTakes = coverWeights_.data();
  const float* tableKeeps = keepWeights_.data();
  const int64_t r = radius;
  uint8_t changed = 0;
  float takes[kWeightChunk];
  float keeps[kWeightChunk];
  for (const DrawRect& rect : rects) {
    const int64_t centerX = rect.centerX;
    const int64_t centerY = rect.centerY;
    // A round stamp's runs lie strictly inside the circle, so dx² + dy² < r² there.
    const bool inTable = tabled && rect.isRound;
    forEachSpan(target, radius, rect,
                [&](int64_t y, int64_t x0, uint8_t* canvas, const uint8_t* source, int64_t count) {
                  const int64_t dy = y - centerY;
                  for (int64_t start = 0; start < count; start += kWeightChunk) {
                    const int64_t n = std::min(kWeightChunk, count - start);
                    for (int64_t i = 0; i < n; ++i) {
                      const int64_t dx = x0 + start + i - centerX;
                      if (inTable) {
                        const int64_t q = dx * dx + dy * dy;
                        takes[i] = tableTakes[q];
                        keeps[i] = tableKeeps[q];
                      } else {
                        const bool near = std::llabs(dx) < r && std::llabs(dy) < r;
                        const int64_t q = near ? dx * dx + dy * dy : r * r;
                        if (tabled) {
                          takes[i] = q < r * r ? tableTakes[q] : 0.0f;
                          keeps[i] = q < r * r ? tableKeeps[q] : 1.0f;
                        } else {
                          takes[i] = coverWeight(radius, dx, dy);
                          keeps[i] = 1.0f - takes[i];
                        }
                      }
                    }
                    changed |=
                        blendPixels<true>(canvas + start * 4, source + start * 4, n, keeps, takes);
                  }
                });
  }
  return changed != 0;
}

bool StampPainter::paint(DRAWTYPE rule, int radius, std::span<const DrawRect> rects,
                         PixelBuffer canvas, std::span<const uint8_t> source) {
  const size_t pixels = paintablePixels(canvas, source);
  if (pixels == 0) return false;
  const Target target{canvas.data, source.data(), canvas.width, canvas.height,
                      static_cast<int64_t>(pixels)};
  switch (rule) {
    case DRAW_COPY:
      return copy(target, radius, rects);
    case DRAW_CLEAR:
      return clear(target, radius, rects);
    case DRAW_COVER:
      return cover(target, radius, rects);
  }
  return false;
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
  switch (rule) {
    case DRAW_COPY: {
      const bool changed = std::memcmp(c, s, 4) != 0;
      std::memcpy(c, s, 4);
      return changed;
    }
    case DRAW_CLEAR:
      return blendPixels<false>(c, s, 1, &kClearKeep, &kClearTake) != 0;
    case DRAW_COVER: {
      if (radius <= 0) return false;
      const float take = coverWeight(radius, int64_t{x} - rect.centerX, int64_t{y} - rect.centerY);
      const float keep = 1.0f - take;
      return blendPixels<true>(c, s, 1, &keep, &take) != 0;
    }
  }
  return false;
}
