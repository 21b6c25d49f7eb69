// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/toolkit/draw_types.h"

// RGBA8 pixels, 4 bytes a pixel, top row first. `length` is the number of bytes held; a broken
// image may hold fewer than width × height × 4.
struct PixelBuffer {
  uint8_t* data = nullptr;
  size_t length = 0;
  int width = 0;
  int height = 0;
};

// The pixel work of the painting engine, independent of sprites and textures.
//
// Node-space pixel (x, y) lives at byte (x + width × (height − y)) × 4 of the canvas and of the
// source; it is painted only when 0 ≤ x < width, 1 ≤ y ≤ height and both buffers hold all four
// of its bytes. A round stamp paints only pixels with (x − cx)² + (y − cy)² < radius².
//
// A pass gives exactly the result of visiting, stamp by stamp in order, x from minX to maxX
// and for each x, y from minY to maxY. Each visit reads only the visited pixel of the canvas
// and of the source, so any order that keeps, for every single pixel, the order of the stamps
// that reach it gives the same bytes. The painter walks each stamp row by row over contiguous
// spans clipped to the canvas, which keeps that per-pixel order for every rule. Copying is
// idempotent and reads only the source, so for the copy rule neither order nor repeats matter
// and overlapping bars are joined first; clear applies the same blend on every visit, so only
// the number of visits matters; cover depends on each stamp's own centre and must keep the order.
// The one-column bars a sideways stroke lays (one pixel of each row) would make one-pixel spans:
// a sequence of them in strictly rising or falling columns touches no pixel twice, so it is
// painted as one, row by row, with neighbouring columns joined into runs; the stamps before and
// after it keep their places, so the per-pixel order holds.
class StampPainter {
 public:
  // Paints `rects` from `source` into `canvas` with `rule`. Returns true when any canvas byte
  // changed value.
  bool paint(DRAWTYPE rule, int radius, std::span<const DrawRect> rects, PixelBuffer canvas,
             std::span<const uint8_t> source);

 private:
  struct Target;
  template <class SpanFn>
  static void forEachSpan(const Target& target, int radius, const DrawRect& rect, SpanFn&& fn);
  bool copy(const Target& target, int radius, std::span<const DrawRect> rects);
  bool clear(const Target& target, int radius, std::span<const DrawRect> rects);
  bool cover(const Target& target, int radius, std::span<const DrawRect> rects);
  template <class RunFn>
  void forEachColumnRun(const Target& target, std::span<const DrawRect> columns, RunFn&& fn);
  void prepareCover(int radius);
  void prepareHalfWidths(int64_t radius);

  std::vector<DrawRect> merged_;  // the copy rule's stamps after joining neighbouring bars
  int coverRadius_ = -1;          // the radius the weight tables were built for
  int halfWidthRadius_ = -1;      // the radius the half-widths were built for
  std::vector<int32_t> halfWidths_;
  // By (dy + r, dx + r): the cover weight u = (r − d) / r with d = trunc(√(dx² + dy²)), and 1 − u.
  std::vector<float> takeWeights_;
  std::vector<float> keepWeights_;
  std::vector<DrawRect> rising_;  // a falling column group in rising order
  // The cover weights of one run of a column group.
  std::vector<float> runTakes_;
  std::vector<float> runKeeps_;
};

// One visit of `rule` to node-space pixel (x, y); `rect` gives the cover rule its centre.
// Pixels outside the canvas are left alone. Returns true when the pixel changed.
bool paintPixel(DRAWTYPE rule, int radius, const DrawRect& rect, int x, int y, PixelBuffer canvas,
                std::span<const uint8_t> source);
