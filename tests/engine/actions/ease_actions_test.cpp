// SPDX-License-Identifier: MIT
#include "engine/actions/ease_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/action_clock.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"

using namespace engine;

namespace {

// Checks the back easing curves first as bare functions and then wrapped round real actions.
// Curves compares single points of each curve with known values. The NodeActions tests run eased
// moves, scales, fades and tints on node_ and look at two moments: part of the way through, where
// the curve leaves the range 0 to 1, and the end, where the target has to be met exactly. The last
// tests cover timing inside composites, cloning and null input.
struct CurveCase {
  const char* name;
  float (*curve)(float);
  // Progress through the action, from 0 at its start to 1 at its end.
  float at;
  float expected;
};

// The end points are exact; the middle values follow t²((s+1)t − s) with s = 1.70158 and its
// mirror image.
const CurveCase kCurves[] = {
    {"in_start", EaseBackIn::curve, 0.0f, 0.0f},
    {"in_end", EaseBackIn::curve, 1.0f, 1.0f},
    {"in_half", EaseBackIn::curve, 0.5f, -0.0876975f},
    {"in_dip", EaseBackIn::curve, 0.42f, -0.1f},
    {"out_start", EaseBackOut::curve, 0.0f, 0.0f},
    {"out_end", EaseBackOut::curve, 1.0f, 1.0f},
    {"out_half", EaseBackOut::curve, 0.5f, 1.0876975f},
    {"out_peak", EaseBackOut::curve, 0.58f, 1.1f},
};

class Curves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curves, HitTheirValues) {
  const CurveCase& c = GetParam();
  // The ends need exact equality because an eased action lands on its target only if the curve
  // returns precisely 1 there. In between, 1e-3 absorbs rounding: at 0.42 the formula gives about
  // -0.1.
  if (c.at == 0.0f || c.at == 1.0f)
    EXPECT_EQ(c.curve(c.at), c.expected);
  else
    EXPECT_NEAR(c.curve(c.at), c.expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Back, Curves, ::testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeActions, BackOutOvershootsAndThenLandsExactlyOnTheTarget) {
  node_->setScale(0);
  node_->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 2.0f)));
  advance(0.3, {0.016f, 0.033f});
  // At 0.3 of 0.5 s the progress is 0.6, where the curve is about 1.099 and the scale about 2.2.
  EXPECT_GT(node_->getScale(), 2.0f);
  advance(0.2, {0.016f, 0.033f});
  EXPECT_EQ(node_->getScale(), 2.0f);
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, BackInPullsBackBeforeMoving) {
  node_->setPosition(0, 0);
  node_->runAction(EaseBackIn::create(MoveTo::create(0.3f, {0, -100})));
  advance(0.1, {0.02f});
  // A third of the way in, the curve is about -0.089, which turns the target of -100 into a y of
  // about +8.9.
  EXPECT_GT(node_->getPositionY(), 0);  // pulled the other way first
  advance(0.2, {0.02f});
  EXPECT_EQ(node_->getPosition(), Vec2(0, -100));
}

TEST_F(NodeActions, EasedFadesAndTintsStayWithinTheirRange) {
  node_->setOpacity(0);
  node_->setColor({0, 0, 0});
  // The curve peaks near 1.1, so the fade asks for about 275, beyond what an opacity can hold.
  node_->runAction(EaseBackOut::create(FadeTo::create(0.5f, 250)));
  node_->runAction(EaseBackIn::create(TintTo::create(0.5f, 255, 255, 255)));
  int highest = 0;
  for (int i = 1; i <= 25; ++i) {
    runtime().step(0.02f);
    highest = std::max<int>(highest, node_->getOpacity());
    // The back-in curve stays below zero until progress reaches about 0.63. Step 15 is at 0.6 and
    // still negative; step 16 is at 0.64 and may already show colour.
    if (i <= 15) {
      EXPECT_EQ(node_->getColor().r, 0) << "step " << i;  // the back-in dip
    }
  }
  EXPECT_EQ(highest, 255);  // the overshoot is clamped, not wrapped round to a low value
  EXPECT_EQ(node_->getOpacity(), 250);
  EXPECT_EQ(node_->getColor(), Color3B::white());
}

TEST_F(NodeActions, EasingInsideSequenceAndSpawnKeepsTheTiming) {
  // The more-games button: an eased move while rotating, then a rotation back.
  int done = 0;
  node_->runAction(
      Sequence::create({Spawn::create(EaseBackIn::create(MoveTo::create(0.3f, {0, -60})),
                                      RotateTo::create(0.3f, -60)),
                        RotateTo::create(0.1f, 0), CallFunc::create([&] { ++done; })}));
  double elapsed = 0;
  // The move and rotation take 0.3 s and the rotation back 0.1 s. The eighth step only reaches
  // 0.347.
  stepUntil([&] { return done > 0; }, {0.016f, 0.033f, 0.1f}, &elapsed);
  EXPECT_NEAR(elapsed, 0.447, 1e-6);  // 0.4 is passed on the ninth step
  EXPECT_EQ(node_->getPosition(), Vec2(0, -60));
  EXPECT_EQ(node_->getRotation(), 0.0f);
}

TEST_F(NodeActions, ACopyOfAnEaseEasesTheSame) {
  auto* ease = EaseBackOut::create(ScaleTo::create(0.5f, 2.0f));
  node_->setScale(0);
  node_->runAction(ease->clone());
  advance(0.3, {0.05f});
  // Linear scaling would be at 1.2 here, so a value above 2 shows that the clone kept the curve as
  // well as the inner action.
  EXPECT_GT(node_->getScale(), 2.0f);
  advance(0.2, {0.05f});
  EXPECT_EQ(node_->getScale(), 2.0f);
}

TEST_F(NodeActions, EaseRefusesANullAction) {
  EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
  EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
}

}  // namespace
