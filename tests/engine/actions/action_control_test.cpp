// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "engine/actions/action_clock.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"

using namespace engine;

namespace {

TEST_F(NodeActions, StopByTagStopsOnlyThatAction) {
  int polls = 0;
  auto* poll = RepeatForever::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++polls; })));
  poll->setTag(7);
  node_->runAction(poll);
  node_->runAction(MoveBy::create(1, {100, 0}));
  // The poll fires at 0.1, 0.2 and 0.3 s, and stopping at 0.35 s comes well before the fourth. The
  // 0.65 s that follow bring the total to the 1 s the move needs, which shows that the untagged
  // action ran on.
  advance(0.35, {0.05f});
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(node_->getActionByTag(7), poll);
  node_->stopActionByTag(7);
  EXPECT_EQ(node_->getActionByTag(7), nullptr);
  advance(0.65, {0.05f});
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(node_->getPosition(), Vec2(100, 0));
}

TEST_F(NodeActions, StopByTagFromInsideTheTaggedActionsOwnCallback) {
  int polls = 0;
  auto* poll =
      RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                               // The action is stopped while its own callback is
                                               // still running, at about 0.2 s. The remaining 0.8 s
                                               // would bring more polls if the repeat survived
                                               // that.
                                               if (++polls == 2) node_->stopActionByTag(3);
                                             })));
  poll->setTag(3);
  node_->runAction(poll);
  advance(1, {0.05f});
  EXPECT_EQ(polls, 2);
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, StopAllLeavesTheNodeWhereItWas) {
  node_->runAction(MoveTo::create(1, {100, 0}));
  node_->runAction(Sequence::create(DelayTime::create(0.5f), Hide::create()));
  // A quarter of the one-second move puts the node at x = 25, and Hide is not due until 0.5 s. The
  // full second after the stop would finish both if either were still running.
  advance(0.25, {0.05f});
  node_->stopAllActions();
  advance(1);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 25);
  EXPECT_TRUE(node_->isVisible());
  EXPECT_TRUE(idle());
}

TEST_F(NodeActions, PauseHoldsActionsAndResumeContinuesWithTheTimeLeft) {
  int calls = 0;
  node_->runAction(
      Sequence::create(MoveTo::create(0.4f, {40, 0}), CallFunc::create([&] { ++calls; })));
  // Half of the 0.4 s move gives x = 20. The 3 s spent paused must not count: 0.15 s after the
  // resume gives 35, and the last 0.05 s ends the move and fires the callback.
  advance(0.2, {0.05f});
  node_->pause();
  advance(3);
  EXPECT_FLOAT_EQ(node_->getPositionX(), 20);
  EXPECT_EQ(calls, 0);
  node_->resume();
  advance(0.15, {0.05f});
  EXPECT_FLOAT_EQ(node_->getPositionX(), 35);
  advance(0.05, {0.05f});
  EXPECT_EQ(node_->getPosition(), Vec2(40, 0));
  EXPECT_EQ(calls, 1);
}

TEST_F(NodeActions, ASequencePausesItselfThroughACallbackAndWaitsForResume) {
  // The loading view's wait for the native advert: a part of the sequence pauses the node.
  int built = 0;
  node_->runAction(
      Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { node_->pause(); }),
                        DelayTime::create(0.1f), CallFunc::create([&] { ++built; })}));
  // The pause comes at 0.3 s, so the other 1.7 s pass without using up the second delay. Its full
  // 0.1 s is still due after the resume.
  advance(2, {0.05f});
  EXPECT_EQ(built, 0);
  node_->resume();
  advance(0.1, {0.05f});
  EXPECT_EQ(built, 1);
}

TEST_F(NodeActions, RemovingTheNodeStopsItsActions) {
  int calls = 0;
  Node* child = Node::create();
  node_->addChild(child);
  child->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
  // The child leaves at 0.2 s, before its callback is due at 0.5 s, and is not touched again
  // afterwards, since removal may end its life.
  advance(0.2);
  child->removeFromParent();
  advance(1);
  EXPECT_EQ(calls, 0);
}

}  // namespace
