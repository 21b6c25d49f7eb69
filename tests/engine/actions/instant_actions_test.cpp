// SPDX-License-Identifier: MIT
#include "engine/actions/instant_actions.h"

#include <gtest/gtest.h>

#include "engine/actions/action_clock.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"

using namespace engine;

namespace {

// Checks actions that have no duration: showing, hiding, placing, calling a function and removing
// the node. They are run alone or between timed parts of a sequence, and the tests watch which
// step they act in and that they act once. The last three tests change the set of running actions
// from inside a step, which the stepping code has to survive.
TEST_F(NodeActions, InstantsActOnTheirFirstStep) {
  node_->setVisible(false);
  node_->runAction(Show::create());
  node_->runAction(Place::create({12.5f, -3}));
  runtime().step(0.016f);
  EXPECT_TRUE(node_->isVisible());
  EXPECT_EQ(node_->getPosition(), Vec2(12.5f, -3));
  node_->runAction(Hide::create());
  runtime().step(0.016f);
  EXPECT_FALSE(node_->isVisible());
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, CallFuncFiresExactlyOnce) {
  int alone = 0, inSequence = 0;
  node_->runAction(CallFunc::create([&] { ++alone; }));
  node_->runAction(Sequence::create(
      DelayTime::create(0.1f), CallFunc::create([&] { ++inSequence; }), DelayTime::create(0.1f)));
  for (int i = 0; i < 30; ++i) runtime().step(0.016f);
  // A step far longer than the sequence must not fire a finished callback again.
  runtime().step(10);
  EXPECT_EQ(alone, 1);
  EXPECT_EQ(inSequence, 1);
}

TEST_F(NodeActions, CallFuncMayStartAnotherActionOnItsNode) {
  node_->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] {
                                      // Adds an action to the node while that node's actions are
                                      // being stepped. The delay ends on the second step of 0.1 s,
                                      // which leaves three steps for the 0.3 s move.
                                      node_->runAction(MoveBy::create(0.3f, {30, 0}));
                                    })));
  advance(0.5, {0.1f});
  EXPECT_EQ(node_->getPosition(), Vec2(30, 0));
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, RemoveSelfInASequenceRemovesTheNodeAtItsMomentAndEndsTheSequence) {
  int after = 0;
  Node* child = Node::create();
  node_->addChild(child);
  RefPtr<Node> watch(child);  // keeps the object alive to inspect it after removal
  child->runAction(Sequence::create(
      {MoveTo::create(0.2f, {5, 5}), RemoveSelf::create(), CallFunc::create([&] { ++after; })}));
  child->runAction(RotateBy::create(1, 90));
  // Three steps reach 0.18 s, just short of the removal at 0.2 s; the next one passes it.
  advance(0.18, {0.06f});
  EXPECT_EQ(child->getParent(), node_);
  runtime().step(0.06f);
  EXPECT_EQ(child->getParent(), nullptr);
  // The move completes before the removal in that same step.
  EXPECT_EQ(child->getPosition(), Vec2(5, 5));
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);  // the cleanup stopped the rotation too
  EXPECT_EQ(after, 0);
  advance(1);
  // Later steps must not resume the rest of the sequence either.
  EXPECT_EQ(after, 0);
}

TEST_F(NodeActions, RemoveSelfOfTheOnlyOwnerFreesTheNodeSafely) {
  Node* child = Node::create();
  node_->addChild(child);
  child->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
  // One step covers delay and removal, so the node goes away while its own action is being
  // stepped. From here child may dangle, and only node_ is examined.
  runtime().step(0.2f);  // under the address sanitizer a use after free would stop here
  advance(0.2);
  EXPECT_EQ(node_->getChildrenCount(), 0u);
}

}  // namespace
