// SPDX-License-Identifier: MIT
#include "game/toolkit/stamp_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The blends are plain float expressions, evaluated in the same order by the scalar and the
// vector code, and never fused into multiply-adds (GCC does not fuse in ISO C++ mode; clang is
// told here), so every path rounds as single-precision arithmetic does.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace {

// Radii up to this size get their cover weights from a table of (2r + 1)² entries.
constexpr int64_t kMaxTableRadius = 256;
// Radii up to this size find the half-width of each disc row in a table.
constexpr int kMaxHalfWidthRadius = 4096;
// Pixels whose cover weights are computed before one blend run (beyond the table).
constexpr int64_t kWeightChunk = 64;
// Weight arrays are read in blocks of four pixels, so they carry three entries more.
constexpr int64_t kWeightPadding = 3;

#if defined(__SSE2__)
// Blends the four pixels of `c8` toward those of `s8`; pixel p gets the factors keep[p], take[p].
inline __m128i coverFour(__m128i c8, __m128i s8, const __m128 keep[4], const __m128 take[4]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i cLow = _mm_unpacklo_epi8(c8, zero);
  const __m128i cHigh = _mm_unpackhi_epi8(c8, zero);
  const __m128i sLow = _mm_unpacklo_epi8(s8, zero);
  const __m128i sHigh = _mm_unpackhi_epi8(s8, zero);
  auto blend = [](__m128i c32, __m128i s32, __m128 k, __m128 t) {
    return _mm_cvttps_epi32(
        _mm_add_ps(_mm_mul_ps(k, _mm_cvtepi32_ps(c32)), _mm_mul_ps(t, _mm_cvtepi32_ps(s32))));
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

#if defined(__SSE2__)
// One to three pixels into the low lanes of a block, the rest zero.
inline __m128i loadPixels(const uint8_t* pixels, int count) {
  int32_t last;
  if (count == 2) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels));
  std::memcpy(&last, pixels + (count - 1) * 4, 4);
  if (count == 1) return _mm_cvtsi32_si128(last);
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels)),
                            _mm_cvtsi32_si128(last));
}

// Stores the low one to three pixels of a block.
inline void storePixels(uint8_t* pixels, __m128i block, int count) {
  if (count >= 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels), block);
  if (count == 2) return;
  const int32_t last = _mm_cvtsi128_si32(count == 1 ? block : _mm_srli_si128(block, 8));
  std::memcpy(pixels + (count - 1) * 4, &last, 4);
}

// Runs kernel(canvasBlock, sourceBlock, firstPixel) → new canvas block over `count` pixels, four
// at a time; the last one to three go through a zero-padded block (both kernels keep a zero
// canvas byte at zero when the source byte is zero, so padding never shows as a change).
// Returns the bits that changed, OR-ed together.
template <class Kernel>
uint8_t forEachBlock(uint8_t* canvas, const uint8_t* source, int64_t count, Kernel&& kernel) {
  const __m128i zero = _mm_setzero_si128();
  __m128i difference = zero;
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i c8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(canvas + i * 4));
    const __m128i s8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
    const __m128i r8 = kernel(c8, s8, i);
    difference = _mm_or_si128(difference, _mm_xor_si128(r8, c8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(canvas + i * 4), r8);
  }
  if (i < count) {
    const int rest = static_cast<int>(count - i);
    const __m128i c8 = loadPixels(canvas + i * 4, rest);
    const __m128i r8 = kernel(c8, loadPixels(source + i * 4, rest), i);
    difference = _mm_or_si128(difference, _mm_xor_si128(r8, c8));
    storePixels(canvas + i * 4, r8, rest);
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, zero)) != 0xFFFF;
}
#endif

// The cover blend canvas := trunc(keeps[i] × canvas + takes[i] × source) for pixels i below
// `count`. Both arrays must be readable (with finite values) up to `count` rounded up to four.
// Returns the bits that changed, OR-ed together.
uint8_t coverPixels(uint8_t* canvas, const uint8_t* source, int64_t count, const float* keeps,
                    const float* takes) {
#if defined(__SSE2__)
  return forEachBlock(canvas, source, count, [&](__m128i c8, __m128i s8, int64_t first) {
    const __m128 k = _mm_loadu_ps(keeps + first);
    const __m128 t = _mm_loadu_ps(takes + first);
    const __m128 keep[4] = {_mm_shuffle_ps(k, k, 0x00), _mm_shuffle_ps(k, k, 0x55),
                            _mm_shuffle_ps(k, k, 0xAA), _mm_shuffle_ps(k, k, 0xFF)};
    const __m128 take[4] = {_mm_shuffle_ps(t, t, 0x00), _mm_shuffle_ps(t, t, 0x55),
                            _mm_shuffle_ps(t, t, 0xAA), _mm_shuffle_ps(t, t, 0xFF)};
    return coverFour(c8, s8, keep, take);
  });
#else
  uint8_t changed = 0;
  for (int64_t i = 0; i < count; ++i) {
    for (int64_t b = i * 4; b < i * 4 + 4; ++b) {
      const uint8_t blended =
          static_cast<uint8_t>(static_cast<int>(keeps[i] * canvas[b] + takes[i] * source[b]));
      changed |= static_cast<uint8_t>(blended ^ canvas[b]);
      canvas[b] = blended;
    }
  }
  return changed;
#endif
}

// The clear blend trunc(c × 0.6f + s × 0.4f) in integers: (c × 307 + s × 205 + 51) >> 9 gives the
// same byte for every one of the 65536 pairs (found by exhaustive search; a test checks them all).
constexpr int kClearKeepFixed = 307;
constexpr int kClearTakeFixed = 205;
constexpr int kClearRoundFixed = 51;
constexpr int kClearShift = 9;

// Clears `count` pixels; returns the bits that changed, OR-ed together.
uint8_t clearPixels(uint8_t* canvas, const uint8_t* source, int64_t count) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i factors = _mm_set1_epi32(kClearKeepFixed | (kClearTakeFixed << 16));
  const __m128i rounding = _mm_set1_epi32(kClearRoundFixed);
  return forEachBlock(canvas, source, count, [&](__m128i c8, __m128i s8, int64_t) {
    // Pairs (c, s) as 16-bit lanes, so one multiply-add per pair gives c × 307 + s × 205.
    const __m128i pairsLow = _mm_unpacklo_epi8(c8, s8);
    const __m128i pairsHigh = _mm_unpackhi_epi8(c8, s8);
    auto blend = [&](__m128i pairs) {
      return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, factors), rounding), kClearShift);
    };
    const __m128i r0 = blend(_mm_unpacklo_epi8(pairsLow, zero));
    const __m128i r1 = blend(_mm_unpackhi_epi8(pairsLow, zero));
    const __m128i r2 = blend(_mm_unpacklo_epi8(pairsHigh, zero));
    const __m128i r3 = blend(_mm_unpackhi_epi8(pairsHigh, zero));
    return _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
  });
#else
  uint8_t changed = 0;
  for (int64_t i = 0; i < count * 4; ++i) {
    const uint8_t blended = static_cast<uint8_t>(
        (canvas[i] * kClearKeepFixed + source[i] * kClearTakeFixed + kClearRoundFixed) >>
        kClearShift);
    changed |= static_cast<uint8_t>(blended ^ canvas[i]);
    canvas[i] = blended;
  }
  return changed;
#endif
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
  int64_t pixels;             // paintable pixels: a prefix of the canvas's pixel order
  int64_t halfWidthRadius;    // the radius `halfWidths` was built for; -1 for none
  const int32_t* halfWidths;  // by |dy| < radius: the half-width of a disc row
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
      const int64_t halfWidth = r == target.halfWidthRadius
                                    ? target.halfWidths[static_cast<size_t>(std::llabs(dy))]
                                    : floorSqrt(r * r - dy * dy - 1);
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

namespace {

bool isColumn(const DrawRect& rect) {
  return !rect.isRound && rect.minX == rect.maxX;
}

// The end of the column group that starts at `first`: one-column boxes in strictly rising or
// strictly falling columns (no two share a pixel). A group of one is an ordinary stamp.
size_t columnGroupEnd(std::span<const DrawRect> rects, size_t first) {
  if (!isColumn(rects[first])) return first + 1;
  int direction = 0;
  size_t end = first + 1;
  for (; end < rects.size() && isColumn(rects[end]); ++end) {
    const int64_t step = int64_t{rects[end].minX} - rects[end - 1].minX;
    const int sign = step > 0 ? 1 : step < 0 ? -1 : 0;
    if (sign == 0 || (direction != 0 && sign != direction)) break;
    direction = sign;
  }
  return end;
}

}  // namespace

// Calls fn(y, x0, canvasBytes, sourceBytes, count, columns) for every run of touching columns
// of a column group in each row, left to right, where `columns` are the group's stamps of the
// run, in the order of their pixels.
template <class RunFn>
void StampPainter::forEachColumnRun(const Target& target, std::span<const DrawRect> columns,
                                    RunFn&& fn) {
  if (columns.size() > 1 && columns[1].minX < columns[0].minX) {
    rising_.assign(columns.rbegin(), columns.rend());
    columns = rising_;
  }
  int64_t top = INT64_MIN, bottom = INT64_MAX;
  for (const DrawRect& column : columns) {
    top = std::max<int64_t>(top, column.maxY);
    bottom = std::min<int64_t>(bottom, column.minY);
  }
  top = std::min<int64_t>(top, target.height);
  bottom = std::max<int64_t>(bottom, 1);
  const size_t n = columns.size();
  for (int64_t y = bottom; y <= top; ++y) {
    const int64_t rowStart = (target.height - y) * target.width;
    const int64_t rowEnd = std::min<int64_t>(target.width, target.pixels - rowStart);
    size_t k = 0;
    while (k < n) {
      const DrawRect& c = columns[k];
      if (y < c.minY || y > c.maxY || c.minX < 0 || c.minX >= rowEnd) {
        ++k;
        continue;
      }
      size_t end = k + 1;
      while (end < n && columns[end].minX == columns[end - 1].minX + 1 &&
             columns[end].minX < rowEnd && y >= columns[end].minY && y <= columns[end].maxY) {
        ++end;
      }
      const size_t offset = static_cast<size_t>(rowStart + c.minX) * 4;
      fn(y, target.canvas + offset, target.source + offset, static_cast<int64_t>(end - k),
         columns.subspan(k, end - k));
      k = end;
    }
  }
}

void StampPainter::prepareHalfWidths(int64_t radius) {
  if (radius == halfWidthRadius_ || radius > kMaxHalfWidthRadius) return;
  halfWidthRadius_ = static_cast<int>(radius);
  const int64_t r = radius;
  halfWidths_.assign(static_cast<size_t>(std::max<int64_t>(r, 1)), 0);
  for (int64_t dy = 0; dy < r; ++dy)
    halfWidths_[static_cast<size_t>(dy)] = static_cast<int32_t>(floorSqrt(r * r - dy * dy - 1));
}

void StampPainter::prepareCover(int radius) {
  if (radius == coverRadius_ || radius > kMaxTableRadius) return;
  coverRadius_ = radius;
  const int64_t r = radius;
  const int64_t side = 2 * r + 1;
  takeWeights_.assign(static_cast<size_t>(side * side + kWeightPadding), 0.0f);
  keepWeights_.assign(takeWeights_.size(), 1.0f);
  for (int64_t dy = -r; dy <= r; ++dy) {
    for (int64_t dx = -r; dx <= r; ++dx) {
      const size_t at = static_cast<size_t>((dy + r) * side + dx + r);
      takeWeights_[at] = coverWeight(radius, dx, dy);
      keepWeights_[at] = 1.0f - takeWeights_[at];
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
  for (size_t i = 0; i < rects.size();) {
    const size_t end = columnGroupEnd(rects, i);
    auto blend = [&](uint8_t* canvas, const uint8_t* source, int64_t count) {
      changed |= clearPixels(canvas, source, count);
    };
    if (end - i > 1) {
      forEachColumnRun(target, rects.subspan(i, end - i),
                       [&](int64_t, uint8_t* canvas, const uint8_t* source, int64_t count,
                           std::span<const DrawRect>) { blend(canvas, source, count); });
    } else {
      forEachSpan(target, radius, rects[i],
                  [&](int64_t, int64_t, uint8_t* canvas, const uint8_t* source, int64_t count) {
                    blend(canvas, source, count);
                  });
    }
    i = end;
  }
  return changed != 0;
}

bool StampPainter::cover(const Target& target, int radius, std::span<const DrawRect> rects) {
  // A brush without size has no strength anywhere (u would be 0 / 0).
  if (radius <= 0) return false;
  prepareCover(radius);
  const int64_t r = radius;
  const bool tabled = radius == coverRadius_;
  const float* tableTakes = takeWeights_.data();
  const float* tableKeeps = keepWeights_.data();
  uint8_t changed = 0;
  float takes[kWeightChunk + kWeightPadding] = {};
  float keeps[kWeightChunk + kWeightPadding] = {};
  for (size_t i = 0; i < rects.size();) {
    const size_t end = columnGroupEnd(rects, i);
    if (end - i > 1) {
      forEachColumnRun(
          target, rects.subspan(i, end - i),
          [&](int64_t y, uint8_t* canvas, const uint8_t* source, int64_t count,
              std::span<const DrawRect> columns) {
            if (runTakes_.size() < size_t(count + kWeightPadding)) {
              runTakes_.resize(size_t(count + kWeightPadding), 0.0f);
              runKeeps_.resize(runTakes_.size(), 1.0f);
            }
            for (int64_t m = 0; m < count; ++m) {
              const DrawRect& column = columns[size_t(m)];
              const int64_t dx = int64_t{column.minX} - column.centerX;
              const int64_t dy = y - column.centerY;
              runTakes_[size_t(m)] = tabled && std::llabs(dx) <= r && std::llabs(dy) <= r
                                         ? tableTakes[(dy + r) * (2 * r + 1) + dx + r]
                                         : coverWeight(radius, dx, dy);
              runKeeps_[size_t(m)] = 1.0f - runTakes_[size_t(m)];
            }
            changed |= coverPixels(canvas, source, count, runKeeps_.data(), runTakes_.data());
          });
      i = end;
      continue;
    }
    const DrawRect& rect = rects[i++];
    const int64_t centerX = rect.centerX;
    const int64_t centerY = rect.centerY;
    forEachSpan(target, radius, rect,
                [&](int64_t y, int64_t x0, uint8_t* canvas, const uint8_t* source, int64_t count) {
                  const int64_t dy = y - centerY;
                  const int64_t dx0 = x0 - centerX;
                  if (tabled && std::llabs(dy) <= r && dx0 >= -r && dx0 + count - 1 <= r) {
                    // The whole run lies in one row of the table.
                    const int64_t at = (dy + r) * (2 * r + 1) + dx0 + r;
                    changed |= coverPixels(canvas, source, count, tableKeeps + at, tableTakes + at);
                    return;
                  }
                  for (int64_t start = 0; start < count; start += kWeightChunk) {
                    const int64_t n = std::min(kWeightChunk, count - start);
                    for (int64_t i = 0; i < n; ++i) {
                      takes[i] = coverWeight(radius, dx0 + start + i, dy);
                      keeps[i] = 1.0f - takes[i];
                    }
                    changed |= coverPixels(canvas + start * 4, source + start * 4, n, keeps, takes);
                  }
                });
  }
  return changed != 0;
}

bool StampPainter::paint(DRAWTYPE rule, int radius, std::span<const DrawRect> rects,
                         PixelBuffer canvas, std::span<const uint8_t> source) {
  const size_t pixels = paintablePixels(canvas, source);
  if (pixels == 0) return false;
  prepareHalfWidths(std::llabs(static_cast<int64_t>(radius)));
  const Target target{canvas.data,
                      source.data(),
                      canvas.width,
                      canvas.height,
                      static_cast<int64_t>(pixels),
                      halfWidthRadius_,
                      halfWidths_.data()};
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
      return clearPixels(c, s, 1) != 0;
    case DRAW_COVER: {
      if (radius <= 0) return false;
      const float take = coverWeight(radius, int64_t{x} - rect.centerX, int64_t{y} - rect.centerY);
      const float takes[4] = {take, 0, 0, 0};
      const float keeps[4] = {1.0f - take, 1, 1, 1};
      return coverPixels(c, s, 1, keeps, takes) != 0;
    }
  }
  return false;
}
