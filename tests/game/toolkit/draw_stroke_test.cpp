// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_stroke.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(DrawStrokeTest, StampsTruncateTowardZero) {
  EXPECT_EQ(makeDiscStamp({10.7f, -3.6f}, 5), (DrawRect{5, 15, -8, 1, 10, -3, true}));
  // Near zero trunc(p - r) and trunc(p) - r differ: -24.5 becomes -24.
  EXPECT_EQ(makeDiscStamp({0.5f, -0.5f}, 25), (DrawRect{-24, 25, -25, 24, 0, 0, true}));
  EXPECT_EQ(makeBarStamp({10.5f, 20.5f}, true, 25, DRAW_COPY),
            (DrawRect{-14, 35, 15, 25, 10, 20, false}));
  EXPECT_EQ(makeBarStamp({10.5f, 20.5f}, false, 25, DRAW_COVER),
            (DrawRect{10, 10, -4, 45, 10, 20, false}));
  EXPECT_EQ(truncToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(truncToInt(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(truncToInt(-1e20f), std::numeric_limits<int32_t>::min());
}

// Copy mode, radius 25, a horizontal move of 10 units: the disc at the new point, then 11 bars
// 11 wide and 51 high, the first centred on the previous point.
TEST(DrawStrokeTest, HorizontalCopyMoveQueuesElevenBars) {
  std::vector<DrawRect> rects;
  appendMoveStamps({100, 200}, {110, 200}, 25, DRAW_COPY, true, rects);
  ASSERT_EQ(rects.size(), 12u);
  EXPECT_EQ(rects[0], makeDiscStamp({110, 200}, 25));
  for (int k = 0; k <= 10; ++k) {
    const DrawRect& bar = rects[1 + k];
    EXPECT_EQ(bar, (DrawRect{95 + k, 105 + k, 175, 225, 100 + k, 200, false})) << k;
    EXPECT_EQ(bar.maxX - bar.minX + 1, 11);
    EXPECT_EQ(bar.maxY - bar.minY + 1, 51);
  }
}

TEST(DrawStrokeTest, BarsFollowTheMainAxisOfMotion) {
  struct Case {
    engine::Vec2 from, to;
    DRAWTYPE rule;
    std::vector<DrawRect> bars;
  };
  const Case cases[] = {
      // Leftward and up, mostly horizontal: vertical bars stepping left, y along the slope.
      {{10, 10},
       {7, 11.5f},
       DRAW_CLEAR,
       {{10, 10, 7, 13, 10, 10, false},
        {9, 9, 7, 13, 9, 10, false},
        {8, 8, 8, 14, 8, 11, false},
        {7, 7, 8, 14, 7, 11, false}}},
      // Straight down: horizontal bars, x stays (k / slope is 0 for an infinite slope).
      {{5, 5},
       {5, 3},
       DRAW_COVER,
       {{2, 8, 5, 5, 5, 5, false}, {2, 8, 4, 4, 5, 4, false}, {2, 8, 3, 3, 5, 3, false}}},
      // A jitter under one unit on both axes: a single bar at the previous point.
      {{5.5f, 5.5f}, {5.9f, 5.5f}, DRAW_COPY, {{2, 8, 0, 10, 5, 5, false}}},
      {{5, 5}, {5, 5}, DRAW_COPY, {{2, 8, 0, 10, 5, 5, false}}},
      // Diagonal (ax = ay): horizontal bars, x advancing by 1 / slope.
      {{0, 0},
       {2, 2},
       DRAW_CLEAR,
       {{-3, 3, 0, 0, 0, 0, false}, {-2, 4, 1, 1, 1, 1, false}, {-1, 5, 2, 2, 2, 2, false}}},
  };
  for (const Case& c : cases) {
    std::vector<DrawRect> bars;
    appendStrokeBars(c.from, c.to, 3, c.rule, bars);
    EXPECT_EQ(bars, c.bars) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST(DrawStrokeTest, WithoutInterpolationAMoveIsOneDisc) {
  std::vector<DrawRect> rects;
  appendMoveStamps({0, 0}, {300, 40}, 10, DRAW_COPY, false, rects);
  EXPECT_EQ(rects, std::vector<DrawRect>{makeDiscStamp({300, 40}, 10)});
}
