// SPDX-License-Identifier: MIT
#include "engine/core/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

// Splits one simulated second into uneven steps that add up to exactly 1 s.
std::vector<float> secondIn(const char* pattern) {
  std::string p = pattern;
  if (p == "60 fps") return std::vector<float>(60, 1.0f / 60);
  if (p == "30 fps") return std::vector<float>(30, 1.0f / 30);
  if (p == "one step") return {1.0f};
  if (p == "tiny steps") return std::vector<float>(1000, 0.001f);
  if (p == "uneven") return {0.013f, 0.2f, 0.037f, 0.05f, 0.3f, 0.001f, 0.099f, 0.3f};
  // Any other name, "lumpy" among them, ends up here. Seven steps give 0.49 s, which is nine calls
  // at 0.05 s with 0.04 s left over; the long step makes that 0.55 s and must yield the remaining
  // eleven calls at once.
  return {0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.07f, 0.51f};
}

TEST(Scheduler, CarriesTheRemainderWhateverTheStepSizes) {
  for (const char* pattern : {"60 fps", "30 fps", "one step", "tiny steps", "uneven", "lumpy"}) {
    SCOPED_TRACE(pattern);
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    float covered = 0;
    scheduler.schedule(
        [&](float dt) {
          ++calls;
          covered += dt;
        },
        &target, 0.05f, false, "paint");
    for (int second = 0; second < 3; ++second) {
      for (float dt : secondIn(pattern)) scheduler.update(dt);
      // One second at an interval of 0.05 s is 20 calls. Checking after each second shows a drift
      // early, not only in the final sum.
      EXPECT_EQ(calls, 20 * (second + 1));
    }
    // The dt values handed to the callback must account for the whole 3 s, even when one long
    // update yields several calls.
    EXPECT_NEAR(covered, 3.0f, 1e-4);
  }
}

TEST(Scheduler, RepeatAndDelay) {
  struct Case {
    const char* what;
    // Zero means one call per update.
    float interval;
    // Counts the calls after the first one, so 2 gives three calls in all.
    unsigned repeat;
    // A delay takes the place of the first interval: interval 0.2 with delay 0.1 fires at 0.1, 0.3
    // and 0.5 s. With no delay the first call comes after one interval, at 0.2 s.
    float delay;
    std::vector<int> callsAfterEachStep;  // steps of 0.1 s
  } cases[] = {
      {"once after a delay", 0, 0, 0.25f, {0, 0, 1, 1, 1}},
      {"three calls, first after the delay", 0.2f, 2, 0.1f, {1, 1, 2, 2, 3, 3}},
      {"no delay: first call after one interval", 0.2f, 1, 0, {0, 1, 1, 2, 2}},
      {"every frame after a delay", 0, Scheduler::kRepeatForever, 0.2f, {0, 1, 2, 3}},
      {"every frame", 0, Scheduler::kRepeatForever, 0, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scheduler scheduler;
    int target = 0;
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, &target, c.interval, c.repeat, c.delay, false, "k");
    std::vector<int> seen;
    for (size_t i = 0; i < c.callsAfterEachStep.size(); ++i) {
      scheduler.update(0.1f);
      seen.push_back(calls);
    }
    EXPECT_EQ(seen, c.callsAfterEachStep);
  }
}

TEST(Scheduler, PausedTargetStandsStill) {
  Scheduler scheduler;
  int a = 0, b = 0;
  int callsA = 0, callsB = 0;
  scheduler.schedule([&](float) { ++callsA; }, &a, 0.5f, false, "k");
  scheduler.schedule([&](float) { ++callsB; }, &b, 0.5f, false, "k");
  scheduler.update(0.4f);
  // The 0.4 s that a has gathered must survive the pause, while the 1.0 s that follows must not be
  // added to it.
  scheduler.pauseTarget(&a);
  scheduler.update(1.0f);
  EXPECT_EQ(callsA, 0);
  EXPECT_EQ(callsB, 2);  // 1.4 s
  scheduler.resumeTarget(&a);
  scheduler.update(0.1f);  // a has now seen 0.5 s
  EXPECT_EQ(callsA, 1);
  // A timer scheduled for a paused target starts paused.
  scheduler.pauseTarget(&b);
  int callsC = 0;
  // With interval 0 this would fire on the very next update if it were not paused.
  scheduler.schedule([&](float) { ++callsC; }, &b, 0, false, "late");
  scheduler.update(1.0f);
  EXPECT_EQ(callsC, 0);
}

TEST(Scheduler, ChangesFromInsideCallbacks) {
  Scheduler scheduler;
  int target = 0;
  std::vector<std::string> calls;
  scheduler.schedule(
      [&](float) {
        calls.push_back("self");
        // The timer removes itself while its own callback is running, and must not come back in
        // the second update.
        scheduler.unschedule("self", &target);
      },
      &target, 0, false, "self");
  scheduler.schedule(
      [&](float) {
        calls.push_back("spawner");
        // The victim was scheduled after this timer, so it is still waiting for its turn in the
        // current update and must be skipped.
        scheduler.unschedule("victim", &target);
        scheduler.schedule([&](float) { calls.push_back("spawned"); }, &target, 0, false,
                           "spawned");
      },
      &target, 0, 0, 0, false, "spawner");
  scheduler.schedule([&](float) { calls.push_back("victim"); }, &target, 0, false, "victim");
  scheduler.update(0.1f);
  // A timer added during an update first runs in the next one, so "spawned" is absent here. The
  // spawner has repeat 0 and is gone by the second update.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "spawner"}));
  scheduler.update(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "spawner", "spawned"}));
}

TEST(Scheduler, PerFrameUpdatesRunFirstByPriority) {
  Scheduler scheduler;
  int a = 0, b = 0, c = 0;
  std::string order;
  scheduler.schedule([&](float) { order += "t"; }, &a, 0, false, "timer");
  scheduler.scheduleUpdate(&b, 5, false, [&](float) { order += "5"; });
  scheduler.scheduleUpdate(&c, Scheduler::kPrioritySystem, false, [&](float) { order += "s"; });
  scheduler.scheduleUpdate(&a, 0, false, [&](float) { order += "0"; });
  scheduler.update(0.1f);
  // Per-frame callbacks come before timers although the timer was scheduled first, and among them
  // the lower priority number goes first.
  EXPECT_EQ(order, "s05t");
  scheduler.unscheduleAll();  // system callbacks stay
  scheduler.update(0.1f);
  EXPECT_EQ(order, "s05ts");
}

TEST(Scheduler, BadArgumentsAreLoggedAndIgnored) {
  Scheduler scheduler;
  int target = 0;
  LogCapture capture;
  scheduler.schedule([](float) {}, nullptr, 1, false, "k");
  scheduler.schedule([](float) {}, &target, 1, false, "");
  // Each of the two calls is refused with one log line.
  EXPECT_EQ(capture.lines().size(), 2u);
  EXPECT_FALSE(scheduler.isScheduled("", &target));
}

using NodeScheduling = testing::EngineTest;

TEST_F(NodeScheduling, SchedulesWaitForTheSceneAndEndWithCleanup) {
  // Held by a RefPtr because no parent owns the node during the first steps, and it is still
  // queried after its removal.
  RefPtr<Node> node(Node::create());
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
  steps(3, 0.1f);
  EXPECT_EQ(ticks, 0);  // not running yet
  scene->addChild(node.get());
  steps(3, 0.1f);
  EXPECT_EQ(ticks, 3);
  node->scheduleOnce([&](float) { ticks += 100; }, 0.15f, "once");
  steps(3, 0.1f);
  // The 100 marks the one-shot call, so a single counter shows both timers: 3 ticks before, 3 more
  // now, and one call of "once" at 0.15 s.
  EXPECT_EQ(ticks, 106);
  node->removeFromParent();
  EXPECT_FALSE(node->isScheduled("tick"));
}

// Adds up the dt given to update(), which shows both that it ran and how much time it was told
// about.
class Ticker : public Node {
 public:
  static Ticker* create() { return createAutoreleased<Ticker>(); }
  void update(float dt) override { total += dt; }
  float total = 0;
};

TEST_F(NodeScheduling, ScheduleUpdateCallsUpdateEveryFrame) {
  Ticker* ticker = Ticker::create();
  scene->addChild(ticker);
  ticker->scheduleUpdate();
  // Steps of different lengths: the sum is 0.6 only if each frame passes on its own dt.
  steps({0.1f, 0.2f, 0.3f});
  EXPECT_NEAR(ticker->total, 0.6f, 1e-6);
  ticker->unscheduleUpdate();
  steps({0.5f});
  EXPECT_NEAR(ticker->total, 0.6f, 1e-6);
}

}  // namespace
}  // namespace engine
