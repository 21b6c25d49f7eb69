// SPDX-License-Identifier: MIT
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/ref.h"

namespace engine {
namespace {

// Checks the small base types: rectangles, affine transforms, random numbers, reference counting
// and log capture. Each test stands alone and uses plain values with results that can be worked
// out by hand. The random tests run two generators from one seed side by side, so both have to
// draw the same number of values.
TEST(Rect, ContainsAndIntersectsIncludeEdges) {
  Rect r(10, 20, 30, 40);
  struct Case {
    Vec2 p;
    bool inside;
  } cases[] = {{{10, 20}, true},
               {{40, 60}, true},
               {{25, 40}, true},
               {{9.9f, 30}, false},
               {{25, 60.1f}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  // The far corner of r is (40, 60), so these two share only that single point and still count as
  // intersecting.
  EXPECT_TRUE(r.intersectsRect(Rect(40, 60, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(Rect(41, 20, 5, 5)));
}

TEST(AffineTransform, ComposeAndInvert) {
  AffineTransform rot{0, 1, -1, 0, 5, 0};  // 90 degrees counter-clockwise, then +5 in x
  AffineTransform move = AffineTransform::translation(1, 2);
  Vec2 p = rot.after(move).apply(Vec2(1, 0));  // (2,2) rotated -> (-2,2), +5 -> (3,2)
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, 2);
  Vec2 back = rot.inverted().apply(rot.apply(Vec2(7, -3)));
  EXPECT_NEAR(back.x, 7, 1e-5);
  EXPECT_NEAR(back.y, -3, 1e-5);
  // The corners map to x from 3 to 5 and y from 0 to 10, and the result is the upright box around
  // them.
  Rect box = rot.apply(Rect(0, 0, 10, 2));
  EXPECT_EQ(box, Rect(3, 0, 2, 10));
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    float u = a.uniform();
    EXPECT_EQ(u, b.uniform());
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
    int k = a.rangeInt(-3, 3);
    // The result is dropped on purpose; the draw keeps b level with a for the next comparison.
    b.rangeInt(-3, 3);
    EXPECT_GE(k, -3);
    EXPECT_LE(k, 3);
  }
  // When the bounds are reversed, the lower argument comes back instead of an error.
  EXPECT_EQ(a.rangeInt(5, 1), 5);
}

TEST(Random, BelowIsTheNextNumberModNAndDrawsOneEvenForZero) {
  Random a(7), b(7);
  for (uint32_t n : {1u, 10u, 360u, 0u, 20u}) {
    // The comma expression draws and discards a number for zero, as below(0) is expected to do.
    // Without that draw the following case of 20 would compare different numbers.
    const uint32_t expected = n ? b.next() % n : (b.next(), 0u);
    EXPECT_EQ(a.below(n), expected) << n;
  }
  EXPECT_EQ(a.next(), b.next()) << "both consumed the same numbers";
}

// Counts its living instances through a caller's int, which has to outlive them.
struct Counted : Ref {
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }
  int* alive_;
};

TEST(Ref, AutoreleaseDrainFreesUnretainedObjects) {
  int alive = 0;
  auto* loose = new Counted(&alive);
  loose->autorelease();
  auto* kept = new Counted(&alive);
  kept->autorelease();
  kept->retain();
  AutoreleasePool::shared().drain();
  // The pool gave up one reference to each object, and only kept had a second.
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(kept->referenceCount(), 1u);
  {
    RefPtr<Counted> owner(kept);
    // The RefPtr holds its own reference, so the object lives until the scope closes.
    kept->release();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(Log, CaptureSeesFormattedLines) {
  // Has to exist before the log call whose line it is meant to collect.
  LogCapture capture;
  log("missing file: %s (%d)", "a.png", 3);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "missing file: a.png (3)");
  EXPECT_EQ(capture.count("a.png"), 1);
}

}  // namespace
}  // namespace engine
