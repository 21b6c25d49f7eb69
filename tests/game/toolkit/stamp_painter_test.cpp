// SPDX-License-Identifier: MIT
#include "game/toolkit/stamp_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/toolkit/draw_stroke.h"
#include "reference_painter.h"

namespace {

struct Canvas {
  int width;
  int height;
  std::vector<uint8_t> pixels;

  Canvas(int w, int h, uint8_t fill) : width(w), height(h), pixels(size_t(w) * h * 4, fill) {}
  PixelBuffer buffer() { return {pixels.data(), pixels.size(), width, height}; }
  // The RGBA bytes of node-space pixel (x, y).
  const uint8_t* at(int x, int y) const {
    return &pixels[(size_t(x) + size_t(width) * (height - y)) * 4];
  }
  // Node-space pixels whose first byte differs from `fill`.
  int countNot(uint8_t fill) const {
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) n += pixels[i] != fill;
    return n;
  }
};

std::vector<uint8_t> randomBytes(engine::Random& rng, size_t n) {
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng.next());
  return bytes;
}

const char* ruleName(DRAWTYPE rule) {
  return rule == DRAW_COPY ? "copy" : rule == DRAW_COVER ? "cover" : "clear";
}

// A finger stroke as the painting engine decodes it: a disc where it starts, then the stamps of
// every move.
std::vector<DrawRect> decodeStroke(const std::vector<engine::Vec2>& points, int radius,
                                   DRAWTYPE rule, bool isAuto) {
  std::vector<DrawRect> rects{makeDiscStamp(points[0], radius)};
  for (size_t i = 1; i < points.size(); ++i)
    appendMoveStamps(points[i - 1], points[i], radius, rule, isAuto, rects);
  return rects;
}

std::vector<engine::Vec2> randomStroke(engine::Random& rng, int width, int height, int radius) {
  const float margin = static_cast<float>(std::abs(radius) + 8);
  std::vector<engine::Vec2> points{
      {rng.range(-margin, width + margin), rng.range(-margin, height + margin)}};
  const int moves = rng.rangeInt(0, 10);
  for (int i = 0; i < moves; ++i) {
    engine::Vec2 step{rng.range(-30, 30), rng.range(-30, 30)};
    switch (rng.rangeInt(0, 5)) {
      case 0:
        step.y = 0;
        break;  // purely horizontal
      case 1:
        step.x = 0;
        break;  // purely vertical
      case 2:
        step = {rng.range(-0.9f, 0.9f), rng.range(-0.9f, 0.9f)};
        break;  // a jitter
      case 3:
        step = {std::trunc(step.x), std::trunc(step.y)};
        break;  // whole units
      default:
        break;
    }
    points.push_back(points.back() + step);
  }
  return points;
}

// Boxes anywhere, with centres anywhere: more than a stroke ever produces.
std::vector<DrawRect> randomRects(engine::Random& rng, int width, int height) {
  std::vector<DrawRect> rects(rng.rangeInt(1, 8));
  for (DrawRect& r : rects) {
    r.minX = rng.rangeInt(-20, width + 10);
    r.maxX = r.minX + rng.rangeInt(-2, 40);
    r.minY = rng.rangeInt(-20, height + 10);
    r.maxY = r.minY + rng.rangeInt(-2, 40);
    r.centerX = rng.rangeInt(r.minX - 30, r.maxX + 30);
    r.centerY = rng.rangeInt(r.minY - 30, r.maxY + 30);
    r.isRound = rng.rangeInt(0, 1) == 1;
  }
  // Sometimes one-column boxes side by side, rising or falling, with centres anywhere.
  if (rng.rangeInt(0, 2) == 0) {
    const int step = rng.rangeInt(0, 1) == 0 ? 1 : -1;
    for (size_t i = 0; i < rects.size(); ++i) {
      rects[i].isRound = false;
      rects[i].minX = rects[i].maxX = rects[0].minX + step * int(i) * rng.rangeInt(1, 2);
    }
  }
  return rects;
}

}  // namespace

// The engine against the plain loop: random canvases, strokes, radii and rules, stamps split
// over several passes, sometimes a radius changed after the stamps were queued, sometimes a
// broken (short) canvas or source, and boxes a stroke would never make.
TEST(StampPainterTest, MatchesTheReferenceLoopByteForByte) {
  engine::Random rng(20261223);
  StampPainter painter;  // one painter for all trials, so its cached tables are reused
  for (int trial = 0; trial < 600; ++trial) {
    const int width = rng.rangeInt(1, 90);
    const int height = rng.rangeInt(1, 90);
    const DRAWTYPE rule = static_cast<DRAWTYPE>(rng.rangeInt(0, 2));
    const int radius = rng.rangeInt(0, 9) == 0 ? rng.rangeInt(-3, 0) : rng.rangeInt(1, 40);
    const int paintRadius = rng.rangeInt(0, 6) == 0 ? rng.rangeInt(1, 40) : radius;
    const bool isAuto = rng.rangeInt(0, 3) != 0;
    const bool boxes = rng.rangeInt(0, 4) == 0;
    const std::vector<DrawRect> rects =
        boxes ? randomRects(rng, width, height)
              : decodeStroke(randomStroke(rng, width, height, radius), radius, rule, isAuto);

    std::vector<uint8_t> canvas = randomBytes(rng, size_t(width) * height * 4);
    std::vector<uint8_t> source = randomBytes(rng, canvas.size());
    size_t canvasLength = canvas.size();
    size_t sourceLength = source.size();
    if (rng.rangeInt(0, 9) == 0) canvasLength = rng.rangeInt(0, int(canvas.size()));
    if (rng.rangeInt(0, 9) == 0) sourceLength = rng.rangeInt(0, int(source.size()));
    std::vector<uint8_t> expected = canvas;

    SCOPED_TRACE("trial " + std::to_string(trial) + ": " + ruleName(rule) + " " +
                 std::to_string(width) + "x" + std::to_string(height) + " radius " +
                 std::to_string(radius) + "/" + std::to_string(paintRadius) + " stamps " +
                 std::to_string(rects.size()) + (boxes ? " boxes" : ""));
    size_t done = 0;
    while (done < rects.size()) {
      const size_t count = std::min<size_t>(rects.size() - done, rng.rangeInt(1, 12));
      const std::span<const DrawRect> pass(rects.data() + done, count);
      const bool referenceChanged =
          referencePaint(rule, paintRadius, pass, width, height,
                         std::span(expected.data(), canvasLength), {source.data(), sourceLength});
      const bool engineChanged =
          painter.paint(rule, paintRadius, pass, {canvas.data(), canvasLength, width, height},
                        {source.data(), sourceLength});
      ASSERT_EQ(engineChanged, referenceChanged) << "after stamp " << done;
      ASSERT_EQ(canvas, expected) << "after stamp " << done;
      done += count;
    }
  }
}

// Which reorderings are safe. Copy sets a pixel to the source (idempotent) and clear applies the
// same blend on every visit, so for them only the number of visits per pixel matters and any
// stamp order gives the same bytes. Cover blends by the distance to each stamp's own centre and
// truncates, so its visits do not commute: the per-pixel stamp order must be kept.
TEST(StampPainterTest, OnlyTheCoverRuleDependsOnStampOrder) {
  engine::Random rng(99);
  int coverOrderMattered = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const int width = rng.rangeInt(20, 60);
    const int height = rng.rangeInt(20, 60);
    const int radius = rng.rangeInt(3, 20);
    const std::vector<uint8_t> start = randomBytes(rng, size_t(width) * height * 4);
    const std::vector<uint8_t> source = randomBytes(rng, start.size());
    for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
      std::vector<DrawRect> rects =
          decodeStroke(randomStroke(rng, width, height, radius), radius, rule, true);
      std::vector<uint8_t> inOrder = start;
      referencePaint(rule, radius, rects, width, height, inOrder, source);
      for (size_t i = rects.size(); i > 1; --i)
        std::swap(rects[i - 1], rects[rng.rangeInt(0, int(i) - 1)]);
      std::vector<uint8_t> shuffled = start;
      referencePaint(rule, radius, rects, width, height, shuffled, source);
      if (rule == DRAW_COVER)
        coverOrderMattered += inOrder != shuffled;
      else
        ASSERT_EQ(inOrder, shuffled) << ruleName(rule) << " trial " << trial;
    }
  }
  EXPECT_GT(coverOrderMattered, 0);
}

// Radii beyond the cover table take the direct path.
TEST(StampPainterTest, LargeCoverRadiusMatchesTheReferenceLoop) {
  engine::Random rng(7);
  Canvas canvas(40, 30, 0);
  canvas.pixels = randomBytes(rng, canvas.pixels.size());
  const std::vector<uint8_t> source = randomBytes(rng, canvas.pixels.size());
  const int radius = 1030;
  const std::vector<DrawRect> rects{makeDiscStamp({-1000.5f, 10.25f}, radius),
                                    makeBarStamp({20.7f, -1010.f}, false, radius, DRAW_COVER),
                                    makeDiscStamp({30.f, 1040.f}, radius)};
  std::vector<uint8_t> expected = canvas.pixels;
  referencePaint(DRAW_COVER, radius, rects, canvas.width, canvas.height, expected, source);
  StampPainter().paint(DRAW_COVER, radius, rects, canvas.buffer(), source);
  EXPECT_EQ(canvas.pixels, expected);
  EXPECT_NE(canvas.pixels, std::vector<uint8_t>(canvas.pixels.size(), 0));
}

// A tap paints the lattice points strictly inside the circle, at the node-space rows (y up).
TEST(StampPainterTest, TapPaintsOneDiscStrictlyInsideTheCircle) {
  for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
    SCOPED_TRACE(ruleName(rule));
    Canvas canvas(64, 48, 0);
    const std::vector<uint8_t> source(canvas.pixels.size(), 200);
    const DrawRect disc = makeDiscStamp({20.9f, 30.2f}, 5);
    EXPECT_TRUE(StampPainter().paint(rule, 5, {&disc, 1}, canvas.buffer(), source));
    for (int x = 0; x < canvas.width; ++x) {
      for (int y = 1; y <= canvas.height; ++y) {
        const bool inside = (x - 20) * (x - 20) + (y - 30) * (y - 30) < 25;
        EXPECT_EQ(canvas.at(x, y)[0] != 0, inside) << x << "," << y;
      }
    }
    EXPECT_EQ(canvas.countNot(0), 69);                     // lattice points with x² + y² < 25
    const uint8_t centre = rule == DRAW_CLEAR ? 80 : 200;  // the cover rule is full at the centre
    EXPECT_EQ(canvas.at(20, 30)[3], centre);
  }
}

TEST(StampPainterTest, StampsOverTheEdgePaintOnlyInside) {
  Canvas canvas(10, 10, 0);
  const std::vector<uint8_t> source(canvas.pixels.size(), 255);
  StampPainter painter;
  // Over the bottom-left corner only the quarter with x ≥ 0 and y ≥ 1 lands on the canvas.
  const DrawRect corner = makeDiscStamp({0, 0}, 4);
  EXPECT_TRUE(painter.paint(DRAW_COPY, 4, {&corner, 1}, canvas.buffer(), source));
  int expected = 0;
  for (int x = 0; x < 4; ++x)
    for (int y = 1; y < 4; ++y) expected += x * x + y * y < 16;
  EXPECT_EQ(canvas.countNot(0), expected);

  // Wholly outside, on every side: nothing changes and the pass reports no change.
  const std::vector<DrawRect> outside{makeDiscStamp({-5, 5}, 4), makeDiscStamp({15, 5}, 5),
                                      makeDiscStamp({5, -4}, 4), makeDiscStamp({5, 14}, 4),
                                      makeBarStamp({5, 0}, true, 4, DRAW_CLEAR)};
  const std::vector<uint8_t> before = canvas.pixels;
  for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR})
    EXPECT_FALSE(painter.paint(rule, 4, outside, canvas.buffer(), source)) << ruleName(rule);
  EXPECT_EQ(canvas.pixels, before);
}

// Each clear visit moves a byte 40 % of the way toward the source (less the truncation).
TEST(StampPainterTest, ClearVisitsConvergeGeometrically) {
  for (int visits : {1, 2, 3, 5, 8}) {
    Canvas canvas(8, 8, 250);
    const std::vector<uint8_t> source(canvas.pixels.size(), 10);
    const std::vector<DrawRect> rects(visits, makeDiscStamp({4, 4}, 3));
    StampPainter().paint(DRAW_CLEAR, 3, rects, canvas.buffer(), source);
    const double ideal = 10 + std::pow(0.6, visits) * 240;
    EXPECT_LE(canvas.at(4, 4)[0], ideal) << visits;
    EXPECT_GE(canvas.at(4, 4)[0], ideal - 2.5) << visits;  // each truncation loses under 1
  }
}

// The clear blend, trunc(c × 0.6f + s × 0.4f), for every pair of canvas and source bytes.
TEST(StampPainterTest, ClearBlendsEveryBytePairExactly) {
  Canvas canvas(128, 128, 0);
  std::vector<uint8_t> source(canvas.pixels.size());
  for (size_t i = 0; i < source.size(); ++i) {
    canvas.pixels[i] = static_cast<uint8_t>(i);
    source[i] = static_cast<uint8_t>(i >> 8);
  }
  const DrawRect all{0, 127, 1, 128, 0, 0, false};
  StampPainter().paint(DRAW_CLEAR, 1, {&all, 1}, canvas.buffer(), source);
  for (size_t i = 0; i < source.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(i);
    const uint8_t s = source[i];
    ASSERT_EQ(canvas.pixels[i], static_cast<uint8_t>(static_cast<int>(c * 0.6f + s * 0.4f)))
        << int(c) << " " << int(s);
  }
}

// Painting an area already showing the source writes nothing new: no change, so no upload.
TEST(StampPainterTest, RepaintingFinishedPaintReportsNoChange) {
  Canvas canvas(16, 16, 0);
  const std::vector<uint8_t> source(canvas.pixels.size(), 255);
  const DrawRect disc = makeDiscStamp({8, 8}, 6);
  StampPainter painter;
  EXPECT_TRUE(painter.paint(DRAW_COPY, 6, {&disc, 1}, canvas.buffer(), source));
  EXPECT_FALSE(painter.paint(DRAW_COPY, 6, {&disc, 1}, canvas.buffer(), source));
}

// A source smaller than the canvas is read only as far as it goes; an empty image paints
// nothing; a cover brush of radius 0 has no strength.
TEST(StampPainterTest, BrokenInputsPaintNothingBeyondTheirBytes) {
  Canvas canvas(4, 4, 0);
  const std::vector<uint8_t> shortSource(4 * 4 * 2, 9);  // the top two rows only
  const DrawRect all{-10, 10, -10, 10, 0, 0, false};
  EXPECT_TRUE(StampPainter().paint(DRAW_COPY, 1, {&all, 1}, canvas.buffer(), shortSource));
  EXPECT_EQ(canvas.countNot(0), 8);
  EXPECT_EQ(canvas.at(0, 4)[0], 9);  // node-space y = height is the top row
  EXPECT_EQ(canvas.at(0, 2)[0], 0);

  PixelBuffer empty{};
  EXPECT_FALSE(StampPainter().paint(DRAW_COPY, 1, {&all, 1}, empty, shortSource));
  Canvas other(4, 4, 0);
  EXPECT_FALSE(StampPainter().paint(DRAW_COPY, 1, {&all, 1}, other.buffer(), {}));

  const DrawRect bar = makeBarStamp({2, 2}, true, 0, DRAW_COVER);
  EXPECT_FALSE(StampPainter().paint(DRAW_COVER, 0, {&bar, 1}, other.buffer(), shortSource));
  EXPECT_EQ(other.countNot(0), 0);
}

// The one-pixel rules agree with the pass for a single visit.
TEST(StampPainterTest, PaintPixelIsOneVisit) {
  engine::Random rng(3);
  for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
    Canvas one(9, 9, 0);
    one.pixels = randomBytes(rng, one.pixels.size());
    Canvas pass = one;
    const std::vector<uint8_t> source = randomBytes(rng, one.pixels.size());
    const DrawRect box{2, 6, 1, 5, 3, 3, false};
    for (int x = box.minX; x <= box.maxX; ++x)
      for (int y = box.minY; y <= box.maxY; ++y)
        paintPixel(rule, 4, box, x, y, one.buffer(), source);
    StampPainter().paint(rule, 4, {&box, 1}, pass.buffer(), source);
    EXPECT_EQ(one.pixels, pass.pixels) << ruleName(rule);
    EXPECT_FALSE(paintPixel(rule, 4, box, 9, 3, one.buffer(), source));  // outside
  }
}
