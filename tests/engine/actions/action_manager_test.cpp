// SPDX-License-Identifier: MIT
#include "engine/actions/action_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

using testing::ProbeAction;
using ActionTest = testing::EngineTest;
using ActionIntervalTest = testing::EngineTest;  // for the pool drain at the end

// Steps each action by hand, without a manager or a target. `finishingStep` splits the steps in
// three: those before it use all their time, that one returns what it did not need, and later ones
// return their whole step. In the uneven case 0.3 + 0.15 + 0.2 = 0.65 s, which is 0.15 s more than
// the duration.
TEST_F(ActionIntervalTest, EndsExactlyAtItsDurationAndReturnsTheOvershoot) {
  struct Case {
    const char* what;
    float duration;
    std::vector<float> steps;
    size_t finishingStep;  // zero-based
    float overshoot;
  } cases[] = {
      {"60 fps", 0.5f, std::vector<float>(31, 1.0f / 60), 29, 0},
      {"steps of 0.1", 0.5f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 4, 0},
      {"one long step", 0.5f, {2.0f}, 0, 1.5f},
      {"uneven, crossing the end", 0.5f, {0.3f, 0.15f, 0.2f}, 2, 0.15f},
      {"zero duration ends on the first step", 0, {0.1f, 0.1f}, 0, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<ProbeAction> action(ProbeAction::create(c.duration));
    action->startWithTarget(nullptr);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      float left = action->step(c.steps[i]);
      if (i < c.finishingStep) {
        EXPECT_FALSE(action->isDone()) << "step " << i;
        EXPECT_EQ(left, 0.0f);
      } else if (i == c.finishingStep) {
        EXPECT_TRUE(action->isDone());
        EXPECT_NEAR(left, c.overshoot, 1e-5);
        // The last update gets exactly 1 even when the step runs far past the end, so an action
        // lands on its final value.
        EXPECT_EQ(action->lastT, 1.0f);
      } else {
        EXPECT_EQ(left, c.steps[i]);  // a finished action uses no more time
      }
    }
    // Some cases step on after the end; that must neither end the action again nor add to its
    // elapsed time, which stays at the duration.
    EXPECT_EQ(action->ends, 1);
    EXPECT_NEAR(action->getElapsed(), c.duration, 1e-9);
  }
}

// With a duration of 2 s, 0.5 s in is 0.25 and 1.5 s in is 0.75. The restart comes before the end,
// and 0.2 s then gives 0.1 instead of carrying on from 0.75.
TEST_F(ActionIntervalTest, ProgressIsElapsedOverDuration) {
  RefPtr<ProbeAction> action(ProbeAction::create(2));
  action->startWithTarget(nullptr);
  action->step(0.5f);
  EXPECT_FLOAT_EQ(action->lastT, 0.25f);
  action->step(1.0f);
  EXPECT_FLOAT_EQ(action->lastT, 0.75f);
  action->startWithTarget(nullptr);  // a restart begins from zero
  EXPECT_FALSE(action->isDone());
  action->step(0.2f);
  EXPECT_FLOAT_EQ(action->lastT, 0.1f);
}

// The carry rule the concrete sequence builds on: chaining by step()'s return value loses no
// time, so ten 0.1 s actions end together at 1.0 s.
TEST_F(ActionIntervalTest, ChainingByLeftoverLosesNoTime) {
  std::vector<RefPtr<ProbeAction>> chain;
  for (int i = 0; i < 10; ++i) chain.emplace_back(ProbeAction::create(0.1f));
  size_t current = 0;
  chain[0]->startWithTarget(nullptr);
  int frames = 0;
  // The frame limit turns a chain that never finishes into a failed expectation instead of a hang.
  while (current < chain.size() && frames < 100) {
    ++frames;
    float left = chain[current]->step(1.0f / 60);
    // A finished action passes its leftover to the next one within the same frame, and the loop
    // repeats in case that one finishes too. `current` moves on only when its action is done, and
    // the bound is checked before the next one is started.
    while (chain[current]->isDone() && ++current < chain.size()) {
      chain[current]->startWithTarget(nullptr);
      left = chain[current]->step(left);
    }
  }
  EXPECT_EQ(frames, 60);
}

// Runs a function from update(), so a test can change actions and nodes while the manager is in
// the middle of its own pass.
class CallbackAction : public ActionInstant {
 public:
  static CallbackAction* create(std::function<void()> fn) {
    auto* action = new CallbackAction();
    action->fn_ = std::move(fn);
    // The caller gets a pointer it does not own: an action that is not handed to a node or a
    // RefPtr goes when the pool drains.
    action->autorelease();
    return action;
  }
  void update(float) override { fn_(); }

 private:
  std::function<void()> fn_;
};

TEST_F(ActionTest, RunsUntilDoneThenStopsAndReleases) {
  Node* node = Node::create();
  scene->addChild(node);
  ProbeAction* action = ProbeAction::create(0.3f);
  // This second reference keeps the action alive after the manager has dropped it, so its counters
  // can still be read.
  RefPtr<ProbeAction> watch(action);
  action->setTag(7);
  node->runAction(action);
  EXPECT_EQ(action->getTarget(), node);
  EXPECT_EQ(node->getActionByTag(7), action);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  steps({0.1f, 0.1f});
  EXPECT_EQ(action->stops, 0);
  steps({0.1f});
  EXPECT_EQ(action->stops, 1);
  EXPECT_EQ(action->getTarget(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(watch->referenceCount(), 1u);  // the manager let go
}

TEST_F(ActionTest, StopByTagAndStopAll) {
  Node* node = Node::create();
  scene->addChild(node);
  std::vector<RefPtr<ProbeAction>> made;
  for (int tag : {1, 2, 1, 3}) {
    made.emplace_back(ProbeAction::create(5));
    made.back()->setTag(tag);
    node->runAction(made.back().get());
  }
  // Tag 1 is on the first and third actions. Stopping by tag takes only the one started first; the
  // call for all of that tag takes the other. With the second stopped by pointer, only the action
  // tagged 3 is left for stopAllActions().
  node->stopActionByTag(1);
  EXPECT_EQ(made[0]->stops, 1);
  EXPECT_EQ(made[2]->stops, 0);
  node->stopAllActionsByTag(1);
  EXPECT_EQ(made[2]->stops, 1);
  node->stopAction(made[1].get());
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  node->stopAllActions();
  EXPECT_EQ(made[3]->stops, 1);
  EXPECT_EQ(node->getActionByTag(3), nullptr);
}

TEST_F(ActionTest, ChangesDuringUpdateAreSafe) {
  Node* node = Node::create();
  scene->addChild(node);
  RefPtr<ProbeAction> victim(ProbeAction::create(5));
  RefPtr<ProbeAction> late(ProbeAction::create(5));
  // This action is started first, so its callback runs before the victim's turn in the same pass.
  // It then removes an action still to come and adds a new one.
  node->runAction(CallbackAction::create([&] {
    node->stopAction(victim.get());
    node->runAction(late.get());
  }));
  node->runAction(victim.get());
  steps({0.1f});
  EXPECT_EQ(victim->updates, 0);  // removed before its turn
  EXPECT_EQ(victim->stops, 1);
  EXPECT_EQ(late->updates, 0);  // added during the update: starts next frame
  steps({0.1f});
  EXPECT_EQ(late->updates, 1);
  // One step of 0.1 s out of 5 s: the frame in which it was added gave it no time.
  EXPECT_FLOAT_EQ(late->lastT, 0.02f);
}

TEST_F(ActionTest, TargetDestroyedByItsOwnActionIsDropped) {
  bool reached = false;
  {
    RefPtr<Node> owner(Node::create());
    scene->addChild(owner.get());
    // Without the cleanup the node leaves the scene but can still run actions, and `owner` can
    // become its sole holder.
    owner->removeFromParentAndCleanup(false);
    owner->resume();              // keep running its actions while detached
    Runtime::instance().step(0);  // drain: `owner` is now the only reference
    // Resetting `owner` destroys the node while the manager is updating this very action. `after`
    // was started second, so its turn would come once its target is gone.
    owner->runAction(CallbackAction::create([&] { owner.reset(); }));
    RefPtr<ProbeAction> after(ProbeAction::create(1));
    owner->runAction(after.get());
    Runtime::instance().step(0.1f);
    // Set only when the step has returned, so the check after the block shows that the pass came
    // through the loss of its target.
    reached = true;
    EXPECT_EQ(after->updates, 0);
    EXPECT_EQ(after->getTarget(), nullptr);
    EXPECT_EQ(after->stops, 0);  // the node was half gone: no stop()
  }
  EXPECT_TRUE(reached);
  // The manager must have dropped the entries of the destroyed node, not just skipped them.
  EXPECT_EQ(Runtime::instance().getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, BadActionsAreLoggedAndIgnored) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  ProbeAction* action = ProbeAction::create(1);
  // Capturing starts after the setup, so the two lines counted below are one for the null action
  // and one for the action started on a second node.
  LogCapture capture;
  EXPECT_EQ(a->runAction(nullptr), nullptr);
  a->runAction(action);
  b->runAction(action);  // already running on a
  EXPECT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(action->getTarget(), a);
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
