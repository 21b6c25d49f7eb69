// SPDX-License-Identifier: MIT
#include "engine/actions/composite_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action_clock.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"

using namespace engine;

namespace {

// Checks how sequences, spawns and repeats divide time among their parts. A test hands a composite
// to the fixture's node_, moves the clock with step, advance or stepUntil, and then reads the
// node's state or a counter bumped by a callback. The CarriedTime tests run once per step pattern,
// because time left over when one part ends has to flow into the next whatever the frame length.
// The remaining tests use fixed steps and cover part order, null and empty input, round counts and
// cloning.
struct Pattern {
  const char* name;
  // Step lengths in seconds, used in turn and started over when they run out.
  std::vector<float> steps;
};

// Fiftieths matter because 0.02f is slightly below 0.02, so fifty of them add up to just under one
// second. The uneven pattern makes parts end in the middle of a step.
const Pattern kPatterns[] = {{"tenths", {0.1f}},         {"fiftieths", {0.02f}},
                             {"sixtieths", {1.0f / 60}}, {"s16ms", {0.016f}},
                             {"s33ms", {0.033f}},        {"uneven", {0.016f, 0.033f, 0.1f}}};

// GoogleTest accepts only letters, digits and underscores in a case name, hence names such as
// s16ms rather than a bare number with a point.
auto patternName = [](const auto& info) { return std::string(info.param.name); };

// NodeActions also serves plain TEST_F tests, so the step pattern is mixed in through
// WithParamInterface instead of a separate fixture.
class CarriedTime : public NodeActions, public ::testing::WithParamInterface<Pattern> {
 protected:
  // Steps until `done`; the total must have just reached `expected` (not a step later).
  void expectEndsAt(double expected, const std::function<bool()>& done) {
    double elapsed = 0;
    stepUntil(done, GetParam().steps, &elapsed);
    // The largest step in the pattern: 0.1 is the longest of the uneven ones.
    double lastStep = GetParam().steps.size() == 1 ? GetParam().steps[0] : 0.1;
    EXPECT_GE(elapsed, expected - 1e-6);
    // A correct end overshoots by less than one step. With tenths the total is 1.0 and the
    // overshoot about 0; one step more gives 1.1, which is no longer below 0.1 - 1e-6.
    EXPECT_LT(elapsed - expected, lastStep - 1e-6) << "ended a step late";
  }
};

TEST_P(CarriedTime, TenTenthsInASequenceEndAtOneSecond) {
  std::vector<FiniteTimeAction*> parts;
  // Ten parts of 0.1 s give many places to lose time: if each part dropped its overshoot, 0.016 s
  // steps would need 7 steps per part and end at 1.12 s instead of 1.008 s.
  for (int i = 0; i < 10; ++i) parts.push_back(MoveBy::create(0.1f, {1, 0}));
  node_->runAction(Sequence::create(parts));
  expectEndsAt(1.0, [&] { return idle(); });
  EXPECT_FLOAT_EQ(node_->getPositionX(), 10);
}

TEST_P(CarriedTime, RepeatCarriesOvershootIntoTheNextRound) {
  int rounds = 0;
  node_->runAction(Repeat::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })), 10));
  expectEndsAt(1.0, [&] { return idle(); });
  EXPECT_EQ(rounds, 10);
}

TEST_P(CarriedTime, RepeatForeverKeepsTheBeatAndTheAngle) {
  int beats = 0;
  node_->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++beats; }))));
  auto* spin = RepeatForever::create(RotateBy::create(0.5f, 90));
  node_->runAction(spin);
  advance(2.0, GetParam().steps);
  // Beats fall every 0.1 s, so 2.0 s holds exactly 20 only if no round starts late.
  EXPECT_EQ(beats, 20);
  // Four rounds of 90 degrees make 360. At 180 degrees per second the tolerance of 1e-3 allows
  // less than 6 microseconds of lost time.
  EXPECT_NEAR(node_->getRotation(), 360, 1e-3);
  // Neither endless action may finish, however many rounds have passed.
  EXPECT_EQ(node_->getNumberOfRunningActions(), 2u);
}

TEST_P(CarriedTime, InstantPartsRunInTheStepThatReachesTheirMoment) {
  std::vector<double> at;
  double clock = 0;
  auto mark = [&] { at.push_back(clock); };
  node_->runAction(
      Sequence::create({DelayTime::create(0.3f), CallFunc::create(mark), DelayTime::create(0.2f),
                        CallFunc::create(mark), CallFunc::create(mark)}));
  size_t i = 0;
  while (clock < 1.0) {
    float dt = GetParam().steps[i++ % GetParam().steps.size()];
    // Has to be advanced before step(), since mark reads clock from inside the step.
    clock += dt;  // the time this step reaches
    runtime().step(dt);
  }
  ASSERT_EQ(at.size(), 3u);
  double lastStep = GetParam().steps.size() == 1 ? GetParam().steps[0] : 0.1;
  EXPECT_GE(at[0], 0.3 - 1e-6);
  EXPECT_LT(at[0], 0.3 + lastStep - 1e-6);
  EXPECT_GE(at[1], 0.5 - 1e-6);
  // With uneven steps the totals run 0.463, 0.496, 0.596, so the second mark lands at 0.596, just
  // inside the limit of 0.6.
  EXPECT_LT(at[1], 0.5 + lastStep - 1e-6);
  // Nothing separates the last two callbacks, so they share one step.
  EXPECT_EQ(at[2], at[1]);
}

INSTANTIATE_TEST_SUITE_P(Steps, CarriedTime, ::testing::ValuesIn(kPatterns), patternName);

TEST_F(NodeActions, SequencePartsReadTheStateTheirPredecessorLeft) {
  // Starting from 2 lets the later ScaleBy of 0.5 end at 1, which shows it read the node's scale
  // rather than assuming 1.
  node_->setScale(2);
  node_->runAction(Sequence::create(MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {0, 10}),
                                    ScaleBy::create(0.1f, 0.5f),
                                    ScaleTo::create(0.1f, 1.1f, 0.8f)));
  // 0.2 s completes the first move and 0.1 s is half of the second, hence x 10 and y 5.
  advance(0.3);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 10);
  EXPECT_FLOAT_EQ(node_->getPositionY(), 5);
  advance(0.1);
  EXPECT_EQ(node_->getPosition(), Vec2(10, 10));
  advance(0.1);
  EXPECT_FLOAT_EQ(node_->getScale(), 1);
  advance(0.1);
  EXPECT_EQ(node_->getScaleX(), 1.1f);
  EXPECT_EQ(node_->getScaleY(), 0.8f);
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, OneLongStepRunsEveryPartInOrder) {
  std::string log;
  // The callback after the move logs "?" unless the node has already landed on its target, so the
  // string checks both the order and the finished state of the earlier part.
  node_->runAction(Sequence::create(
      {CallFunc::create([&] { log += "a"; }), MoveTo::create(0.3f, {5, 5}),
       CallFunc::create([&] { log += node_->getPosition() == Vec2(5, 5) ? "b" : "?"; }),
       Hide::create(), DelayTime::create(0.1f), CallFunc::create([&] { log += "c"; })}));
  // One step of 5 s covers the whole 0.4 s sequence, so the parts have to run one after another
  // inside a single call.
  runtime().step(5);
  EXPECT_EQ(log, "abc");
  EXPECT_FALSE(node_->isVisible());
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, SequenceSkipsNullPartsAndAcceptsATrailingNull) {
  int calls = 0;
  auto* sequence = Sequence::create(nullptr, CallFunc::create([&] { ++calls; }),
                                    DelayTime::create(0.5f), nullptr);
  EXPECT_FLOAT_EQ(sequence->getDuration(), 0.5f);
  node_->runAction(sequence);
  advance(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(idle());

  // A sequence without parts is still a runnable action and finishes on its first step.
  node_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
  runtime().step(0.016f);
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, SpawnRunsPartsTogetherAndLastsAsLongAsTheLongest) {
  node_->runAction(Spawn::create(MoveTo::create(0.3f, {30, 0}), RotateTo::create(0.5f, -60),
                                 FadeTo::create(0.1f, 0)));
  // Half of the 0.3 s move gives 15, and 0.15 / 0.5 of -60 degrees gives -18. The fade ended at
  // 0.1 s and has to hold its final value.
  advance(0.15);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 15);
  EXPECT_FLOAT_EQ(node_->getRotation(), -18);
  EXPECT_EQ(node_->getOpacity(), 0);
  advance(0.15);
  EXPECT_EQ(node_->getPosition(), Vec2(30, 0));
  // The move is done, but the rotation still has 0.2 s to go and keeps the spawn running.
  EXPECT_FALSE(idle());
  advance(0.2);
  EXPECT_EQ(node_->getRotation(), -60.0f);
  EXPECT_TRUE(idle());
}

// Repeat restarts its action from the node's state each round.
struct RepeatCase {
  // Zero and negative counts are allowed and mean no rounds at all.
  int times;
  float expectedX;
  double duration;
};

class RepeatCount : public NodeActions, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCount, RunsTheActionThatManyTimes) {
  int calls = 0;
  auto* round =
      Sequence::create(MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; }));
  auto* repeat = Repeat::create(round, GetParam().times);
  EXPECT_FLOAT_EQ(repeat->getDuration(), GetParam().duration);
  node_->runAction(repeat);
  double elapsed = 0;
  stepUntil([&] { return idle(); }, {0.05f}, &elapsed);
  EXPECT_EQ(calls, std::max(GetParam().times, 0));
  EXPECT_FLOAT_EQ(node_->getPositionX(), GetParam().expectedX);
  // A repeat of zero length still needs one step to be noticed as finished, so the shortest
  // possible time is one step of 0.05 s.
  EXPECT_NEAR(elapsed, std::max(GetParam().duration, 0.05), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Times, RepeatCount,
                         ::testing::Values(RepeatCase{1, 10, 0.25}, RepeatCase{2, 20, 0.5},
                                           RepeatCase{5, 50, 1.25}, RepeatCase{0, 0, 0},
                                           RepeatCase{-3, 0, 0}));

TEST_F(NodeActions, RepeatOfAnInstantFiresEveryRoundAtOnce) {
  int calls = 0;
  node_->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
  // Rounds without duration use up no time, so all three fit into one step of any length.
  runtime().step(0.016f);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, RepeatForeverOfAnInstantFiresOncePerStep) {
  int calls = 0;
  node_->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
  // Such a round never uses up the step's time, so looping until that time is spent would not end.
  // One round per step is the rule, even for a long step.
  for (int i = 0; i < 4; ++i) runtime().step(0.5f);
  EXPECT_EQ(calls, 4);
}

TEST_F(NodeActions, CopiesOfCompositesCopyTheirParts) {
  int calls = 0;
  // One callback object is placed in three composites, and the originals are never run, so each
  // count comes from a clone.
  auto* tick = CallFunc::create([&] { ++calls; });
  auto* sequence = Sequence::create(MoveBy::create(0.2f, {10, 0}), tick);
  auto* spawn = Spawn::create(RotateBy::create(0.2f, 90), Repeat::create(tick, 2));
  auto* forever = RepeatForever::create(Sequence::create(DelayTime::create(0.1f), tick));
  Node* other = Node::create();
  scene->addChild(other);
  for (Action* copy :
       {static_cast<Action*>(sequence->clone()), static_cast<Action*>(spawn->clone()),
        static_cast<Action*>(forever->clone())})
    other->runAction(copy);
  advance(0.2, {0.05f});
  EXPECT_EQ(other->getPosition(), Vec2(10, 0));
  EXPECT_FLOAT_EQ(other->getRotation(), 90);
  // One call from the sequence, two from the repeat inside the spawn, and two beats at 0.1 s and
  // 0.2 s.
  EXPECT_EQ(calls, 1 + 2 + 2);
  // Only the endless repeat is left; the other two clones ended at 0.2 s.
  EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(NodeActions, FactoriesRefuseANullAction) {
  // A null inner action yields a null result, so callers have to check it before running it.
  EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

}  // namespace
