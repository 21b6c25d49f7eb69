// SPDX-License-Identifier: MIT
#include "engine/actions/interval_actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action_clock.h"

using namespace engine;

namespace {

// Checks each timed action against a table of start states, targets and halfway values.
// HalfSecondTiming counts the steps a 0.5 s move needs under different step lengths. Kinds then
// runs the entries of kKinds through three tests: an exact end after uneven steps, the midpoint at
// half the time, and a clone started on a second node. Start states are set before an action runs,
// because it measures from the node as it finds it at that moment.
const std::vector<float> kUneven = {0.016f, 0.033f, 0.1f};

// A 0.5 s action must end on the step whose total reaches 0.5 s, not one step later, even
// where the float steps add up to a hair under 0.5 (25 × 0.02f).
struct StepCase {
  const char* name;
  std::vector<float> pattern;
  // The first whole number of steps whose total reaches 0.5 s: 31 steps of 0.016 give 0.496, so 32
  // are needed.
  int steps;
};

class HalfSecondTiming : public NodeActions, public ::testing::WithParamInterface<StepCase> {};

TEST_P(HalfSecondTiming, EndsOnTheStepThatReachesItsDuration) {
  node_->runAction(MoveTo::create(0.5f, {100, 50}));
  int steps = stepUntil([&] { return idle(); }, GetParam().pattern);
  EXPECT_EQ(steps, GetParam().steps);
  // Exact equality holds even though the last step usually overshoots, because the final update
  // has to use the target itself and not go past it.
  EXPECT_EQ(node_->getPosition(), Vec2(100, 50));
}

// The parameters are built during static initialisation, which follows the order within this file,
// so kUneven has to stay defined above this point.
INSTANTIATE_TEST_SUITE_P(
    Steps, HalfSecondTiming,
    ::testing::Values(StepCase{"tenths", {0.1f}, 5}, StepCase{"fiftieths", {0.02f}, 25},
                      StepCase{"sixtieths", {1.0f / 60}, 30}, StepCase{"s16ms", {0.016f}, 32},
                      StepCase{"s33ms", {0.033f}, 16}, StepCase{"uneven", kUneven, 12},
                      StepCase{"one_big_step", {2.0f}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Each kind: the node's state before, the action, the exact state it must end in, and its
// state half way through.
struct KindCase {
  const char* name;
  // Called on a node before its action runs, and once per node in the clone test.
  std::function<void(Node*)> before;
  // A factory instead of a finished action, so that each test gets a fresh one and none is created
  // while the static table is built.
  std::function<FiniteTimeAction*()> action;
  // Compares mostly for equality, since an end state that is merely close would let errors build
  // up across chained actions.
  std::function<void(Node*)> expectEnd;
  // Uses float or rounding tolerance, because the midpoint is interpolated.
  std::function<void(Node*)> expectHalfway;
};

// Stands in for kinds that start from the node's default state. An empty std::function would throw
// when called.
void nothing(Node*) {}

const KindCase kKinds[] = {
    {"MoveTo", [](Node* n) { n->setPosition(10.1f, 20.3f); },
     [] {
       return MoveTo::create(0.5f, {-3.7f, 90.9f});
     },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-3.7f, 90.9f)); },
     [](Node* n) {
       // The midpoint of each axis: (10.1 - 3.7) / 2 = 3.2 and (20.3 + 90.9) / 2 = 55.6.
       EXPECT_FLOAT_EQ(n->getPositionX(), 3.2f);
       EXPECT_FLOAT_EQ(n->getPositionY(), 55.6f);
     }},
    {"MoveBy", [](Node* n) { n->setPosition(0.1f, 0.2f); },
     [] {
       // The end is expected as the float sum of start and offset, so the action has to arrive at
       // exactly that sum and not at an accumulation of small moves.
       return MoveBy::create(0.5f, {0.7f, -100});
     },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f + 0.7f, 0.2f - 100)); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getPositionY(), -49.8f); }},
    {"ScaleTo", nothing, [] { return ScaleTo::create(0.5f, 1.1f); },
     [](Node* n) {
       EXPECT_EQ(n->getScaleX(), 1.1f);
       EXPECT_EQ(n->getScaleY(), 1.1f);
     },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleY(), 1.05f); }},
    {"ScaleToXY", nothing, [] { return ScaleTo::create(0.5f, 1.1f, 0.8f); },
     [](Node* n) {
       EXPECT_EQ(n->getScaleX(), 1.1f);
       EXPECT_EQ(n->getScaleY(), 0.8f);
     },
     [](Node* n) {
       // Both axes start at 1 and move separately, one up to 1.1 and the other down to 0.8.
       EXPECT_FLOAT_EQ(n->getScaleX(), 1.05f);
       EXPECT_FLOAT_EQ(n->getScaleY(), 0.9f);
     }},
    {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.5f, 0.25f); },
     [](Node* n) { EXPECT_EQ(n->getScaleY(), 0.5f); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 1.25f); }},
    {"ScaleByXY", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.5f, 3, 0.5f); },
     [](Node* n) {
       // The factors multiply the starting scale of 2: 2 × 3 = 6 and 2 × 0.5 = 1.
       EXPECT_EQ(n->getScaleX(), 6.0f);
       EXPECT_EQ(n->getScaleY(), 1.0f);
     },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 4.0f); }},
    {"RotateTo", [](Node* n) { n->setRotation(180); }, [] { return RotateTo::create(0.5f, 360); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 360.0f); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 270.0f); }},
    {"RotateToNegative", nothing, [] { return RotateTo::create(0.5f, -60); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), -60.0f); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -30.0f); }},
    {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(0.5f, 90); },
     [](Node* n) { EXPECT_EQ(n->getRotation(), 100.0f); },
     [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 55.0f); }},
    {"FadeTo", nothing, [] { return FadeTo::create(0.5f, 100); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); },
     [](Node* n) { EXPECT_NEAR(n->getOpacity(), 178, 1); }},
    {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); },
     [](Node* n) { EXPECT_NEAR(n->getOpacity(), 128, 1); }},
    {"FadeOut", nothing, [] { return FadeOut::create(0.5f); },
     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); },
     [](Node* n) { EXPECT_NEAR(n->getOpacity(), 128, 1); }},
    {"TintTo", nothing, [] { return TintTo::create(0.5f, 166, 0, 255); },
     [](Node* n) {
       EXPECT_EQ(n->getColor(), (Color3B{166, 0, 255}));
     },
     [](Node* n) {
       // From white, red is halfway at 210.5 and green at 127.5. Channels are whole numbers, so a
       // tolerance of 1 accepts rounding in either direction.
       EXPECT_NEAR(n->getColor().r, 210, 1);
       EXPECT_NEAR(n->getColor().g, 128, 1);
       EXPECT_EQ(n->getColor().b, 255);
     }},
    {"JumpByInPlace", [](Node* n) { n->setPosition(33.3f, 44.4f); },
     [] {
       // With no displacement, the end check shows that the hop leaves no height behind.
       return JumpBy::create(0.5f, {0, 0}, 50, 1);
     },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(33.3f, 44.4f)); },
     [](Node* n) {  // the top of the single hop
       EXPECT_FLOAT_EQ(n->getPositionX(), 33.3f);
       EXPECT_FLOAT_EQ(n->getPositionY(), 94.4f);
     }},
    {"JumpByThreeHops", [](Node* n) { n->setPosition(0.3f, 0.7f); },
     [] {
       return JumpBy::create(0.5f, {100.1f, -20.2f}, 30, 3);
     },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f + 100.1f, 0.7f - 20.2f)); },
     [](Node* n) {  // half way is the top of the middle hop
       // Half of three hops is one and a half, so the full height of 30 is added to half of the
       // -20.2 displacement.
       EXPECT_FLOAT_EQ(n->getPositionX(), 0.3f + 50.05f);
       EXPECT_FLOAT_EQ(n->getPositionY(), 0.7f - 10.1f + 30);
     }},
    {"DelayTime", [](Node* n) { n->setPosition(1, 2); }, [] { return DelayTime::create(0.5f); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); },
     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
};

class Kinds : public NodeActions, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, EndExactlyOnTargetWithUnevenSteps) {
  GetParam().before(node_);
  node_->runAction(GetParam().action());
  double elapsed = 0;
  stepUntil([&] { return idle(); }, kUneven, &elapsed);
  EXPECT_NEAR(elapsed, 0.596, 1e-6);  // 0.463 + 0.033 passes 0.5 on the twelfth step
  GetParam().expectEnd(node_);
}

TEST_P(Kinds, AreHalfWayAfterHalfTheTime) {
  GetParam().before(node_);
  node_->runAction(GetParam().action());
  // Five steps of 0.05 s, exactly half of the 0.5 s that each kind lasts.
  advance(0.25, {0.05f});
  GetParam().expectHalfway(node_);
  EXPECT_FALSE(idle());
}

TEST_P(Kinds, ACopyDoesTheSameOnAnotherNode) {
  Node* other = Node::create();
  scene->addChild(other);
  GetParam().before(node_);
  // Both nodes start alike, so the same expectations fit either of them.
  GetParam().before(other);
  auto* original = GetParam().action();
  node_->runAction(original);
  advance(0.25, {0.05f});
  other->runAction(original->clone());  // copied half way through: the copy starts afresh
  // The original ends here while the copy is only half way, which shows that the copy keeps its
  // own elapsed time.
  advance(0.25, {0.05f});
  GetParam().expectHalfway(other);
  advance(0.25, {0.05f});
  // The copy has now had its full 0.5 s, measured from its own start.
  GetParam().expectEnd(other);
}

INSTANTIATE_TEST_SUITE_P(All, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeActions, EachKindStartsFromTheStateItFindsWhenItStarts) {
  node_->setPosition(5, 5);
  auto* move = MoveBy::create(0.5f, {10, 0});
  node_->setPosition(100, 0);  // after creation, before running: the run position counts
  node_->runAction(move);
  advance(0.5);
  // 100 + 10 from the position at run time; using the position at creation would give 15.
  EXPECT_EQ(node_->getPosition(), Vec2(110, 0));
}

TEST_F(NodeActions, ZeroDurationIntervalEndsOnTheFirstStep) {
  // Progress cannot be worked out as elapsed time over a duration of zero, so the first step has
  // to go straight to the target.
  node_->runAction(MoveTo::create(0, {7, 8}));
  runtime().step(0.016f);
  EXPECT_EQ(node_->getPosition(), Vec2(7, 8));
  EXPECT_TRUE(idle());
}

}  // namespace
