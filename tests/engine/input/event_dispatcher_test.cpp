// SPDX-License-Identifier: MIT
#include "engine/input/event_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

// Adds listener and node helpers to the engine fixture. Recorders capture `this` and write to
// `log`, so they can be called only while the fixture lives.
class DispatcherTest : public testing::EngineTest {
 protected:
  EventDispatcher& dispatcher() { return Runtime::instance().getEventDispatcher(); }

  // A touch listener that records "<name>:<phase>" and claims when told to.
  EventListenerTouchOneByOne* recorder(const std::string& name, bool claim, bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The name and the claim flag are captured by value because the listener is called long after
    // recorder() has returned.
    listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.push_back(name + ":began");
      // The return value is the claim: false means this listener hears no more of this touch.
      return claim;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
    listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
    listener->onTouchCancelled = [this, name](Touch*, Event*) {
      log.push_back(name + ":cancelled");
    };
    return listener;
  }

  // The returned pointer is borrowed: the parent holds the node. Siblings with equal z keep the
  // order in which they were added, the later one on top.
  Node* child(Node* parent, int z = 0) {
    Node* node = Node::create();
    parent->addChild(node, z);
    return node;
  }

  // A full press and release of finger 1. It leaves no finger down, so taps can follow each other
  // without one cancelling the last.
  void tap(Vec2 p = {10, 10}) {
    dispatcher().dispatchTouchBegan(1, p);
    dispatcher().dispatchTouchEnded(1, p);
  }

  std::vector<std::string> log;
};

TEST_F(DispatcherTest, OrderFixedBelowZeroThenTopmostDrawnThenFixedAboveZero) {
  // Drawn from bottom to top the tree is behindBack (z -1 under its parent), back, backChild,
  // front. Touches go through it the other way round.
  Node* back = child(scene);
  Node* backChild = child(back);
  Node* behindBack = child(back, -1);
  Node* front = child(scene);
  // The listeners are registered in a mixed order, so the result can come only from priority and
  // drawing order. Only the two with priority 1 depend on which was added first.
  dispatcher().addEventListenerWithFixedPriority(recorder("+1", false, false), 1);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("back", false, false), back);
  dispatcher().addEventListenerWithFixedPriority(recorder("-1", false, false), -1);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("front", false, false), front);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("behindBack", false, false),
                                                      behindBack);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("backChild", false, false),
                                                      backChild);
  dispatcher().addEventListenerWithFixedPriority(recorder("-4", false, false), -4);
  dispatcher().addEventListenerWithFixedPriority(recorder("+1 later", false, false), 1);
  // Nobody claims, so the touch visits every listener and the log shows the complete order.
  dispatcher().dispatchTouchBegan(1, Vec2(5, 5));
  EXPECT_EQ(log, (std::vector<std::string>{"-4:began", "-1:began", "front:began", "backChild:began",
                                           "back:began", "behindBack:began", "+1:began",
                                           "+1 later:began"}));
  // Raising `back` above `front` changes the scene-graph order.
  log.clear();
  // Lifts finger 1 and logs nothing, since no listener claimed it.
  dispatcher().dispatchTouchEnded(1, Vec2(5, 5));
  // No listener is registered again here: the dispatcher has to notice the new z by itself.
  back->setLocalZOrder(3);
  dispatcher().dispatchTouchBegan(2, Vec2(5, 5));
  // Entries 0 and 1 are still "-4" and "-1". The three listeners of the back subtree now fill 2 to
  // 4, which moves front from 2 to 5.
  EXPECT_EQ(log[2], "backChild:began");
  EXPECT_EQ(log[5], "front:began");
}

TEST_F(DispatcherTest, ClaimingAndSwallowing) {
  struct Case {
    const char* what;
    bool topClaims, topSwallows, bottomClaims;
    std::vector<std::string> expected;
  } cases[] = {
      {"nobody claims", false, false, false, {"top:began", "bottom:began"}},
      {"swallowing claimant stops the rest",
       true,
       true,
       true,
       {"top:began", "top:moved", "top:ended"}},
      {"claimant without swallowing passes the touch on",
       true,
       false,
       true,
       {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
      {"swallowing only counts with a claim",
       false,
       true,
       true,
       {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture and its dispatcher are shared by all rows, and the nodes of earlier rows stay in
    // the scene, so their listeners must go before the next row starts.
    Runtime::instance().getEventDispatcher().removeAllEventListeners();
    log.clear();
    Node* bottom = child(scene);
    // Added after bottom with the same z, so it is drawn above it and asked first.
    Node* top = child(scene);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("bottom", c.bottomClaims, false),
                                                        bottom);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("top", c.topClaims, c.topSwallows),
                                                        top);
    dispatcher().dispatchTouchBegan(1, Vec2(1, 1));
    dispatcher().dispatchTouchMoved(1, Vec2(2, 2));
    dispatcher().dispatchTouchEnded(1, Vec2(3, 3));
    // In the second row bottom is willing to claim but is never asked. In the last row top has
    // swallowing set but declines, so the touch passes on and bottom alone hears the move and the
    // end.
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(DispatcherTest, TouchCarriesStartPreviousAndCurrentLocations) {
  auto* listener = EventListenerTouchOneByOne::create();
  std::vector<std::vector<Vec2>> seen;
  // Copies the three positions out during the call, so the checks after the last dispatch see each
  // phase as it was.
  auto note = [&](Touch* t, Event*) {
    seen.push_back({t->getStartLocation(), t->getPreviousLocation(), t->getLocation()});
  };
  listener->onTouchBegan = [&](Touch* t, Event* e) {
    note(t, e);
    return true;
  };
  listener->onTouchMoved = note;
  listener->onTouchEnded = note;
  dispatcher().addEventListenerWithFixedPriority(listener, -1);
  dispatcher().dispatchTouchBegan(3, Vec2(10, 20));
  dispatcher().dispatchTouchMoved(3, Vec2(15, 25));
  dispatcher().dispatchTouchEnded(3, Vec2(30, 40));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<Vec2>{{10, 20}, {10, 20}, {10, 20}}));
  EXPECT_EQ(seen[1], (std::vector<Vec2>{{10, 20}, {10, 20}, {15, 25}}));
  // Previous means the position of the last event, here the move to (15, 25), while the start
  // stays at (10, 20) for the whole touch.
  EXPECT_EQ(seen[2], (std::vector<Vec2>{{10, 20}, {15, 25}, {30, 40}}));
  // Once ended, the id is free again.
  EXPECT_FALSE(dispatcher().isTouchDown(3));
}

TEST_F(DispatcherTest, PausedAndDetachedNodesHearNothing) {
  Node* paused = child(scene);
  // Never gets a parent, so it is not part of the running scene.
  Node* detached = Node::create();
  Node* disabledOwner = child(scene);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("paused", true, false), paused);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("detached", true, false), detached);
  auto* disabled = recorder("disabled", true, false);
  disabled->setEnabled(false);
  dispatcher().addEventListenerWithSceneGraphPriority(disabled, disabledOwner);
  paused->pause();
  tap();
  // All three listeners would claim the touch, so an empty log means that none of them was even
  // asked.
  EXPECT_TRUE(log.empty());
  paused->resume();
  tap();
  // Only the resumed node answers. Its listener does not swallow, so the detached and the disabled
  // one would have shown up here as well if they could hear.
  EXPECT_EQ(log, (std::vector<std::string>{"paused:began", "paused:ended"}));
}

TEST_F(DispatcherTest, RemovingAndAddingDuringDispatchIsSafe) {
  // Later siblings are on top, so the listeners are asked in the order c, b, a.
  Node* a = child(scene);
  Node* b = child(scene);
  Node* c = child(scene);
  EventListenerTouchOneByOne* lowest = recorder("a", true, false);
  dispatcher().addEventListenerWithSceneGraphPriority(lowest, a);
  auto* middle = EventListenerTouchOneByOne::create();
  // The handler removes the listener that owns it, so the dispatcher must keep that listener alive
  // until the call returns: the lambda still uses its captures afterwards.
  middle->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("b:began");
    // Removes itself and the listener below, and adds a new one: none of it hears this touch.
    dispatcher().removeEventListener(middle);
    dispatcher().removeEventListener(lowest);
    dispatcher().addEventListenerWithFixedPriority(recorder("new", false, false), -1);
    return true;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(middle, b);
  dispatcher().addEventListenerWithSceneGraphPriority(recorder("c", true, false), c);
  tap();
  // Listener a was next in line after b but is skipped, as it was removed before its turn.
  EXPECT_EQ(log, (std::vector<std::string>{"c:began", "b:began", "c:ended"}));
  log.clear();
  tap();
  // The new listener now comes first because of its priority of -1. It does not claim, so only c
  // hears the end.
  EXPECT_EQ(log, (std::vector<std::string>{"new:began", "c:began", "c:ended"}));
}

TEST_F(DispatcherTest, RemovingTheNodeFromItsOwnHandler) {
  Node* button = child(scene);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  listener->onTouchEnded = [&](Touch*, Event* event) {
    log.push_back("ended");
    // The current target is the node the listener was registered with, so the button is taken out
    // of the scene while its own event is still being delivered.
    event->getCurrentTarget()->removeFromParent();
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, button);
  size_t before = dispatcher().getListenerCount();
  tap();
  EXPECT_EQ(dispatcher().getListenerCount(), before - 1);  // cleanup removed it
  steps({0.016f});                                         // the node is freed here
  // The node is gone by now, so a handler that still ran would log a second "ended".
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
}

TEST_F(DispatcherTest, ListenersGoWithTheirNode) {
  bool destroyedListenerCalled = false;
  {
    RefPtr<Node> node(Node::create());
    auto* listener = EventListenerTouchOneByOne::create();
    // An assignment on purpose: it sets the flag and returns true as the claim in one expression.
    listener->onTouchBegan = [&](Touch*, Event*) { return destroyedListenerCalled = true; };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node.get());
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
  }
  // The closing brace drops only the RefPtr's hold. A frame is run before counting so that a hold
  // left to the autorelease pool goes too.
  steps({0.016f});
  EXPECT_EQ(dispatcher().getListenerCount(), 0u);
  tap();
  EXPECT_FALSE(destroyedListenerCalled);
}

TEST_F(DispatcherTest, BackKeyReleaseReachesKeyboardListeners) {
  Node* layer = child(scene);
  auto* keys = EventListenerKeyboard::create();
  std::vector<KeyCode> released;
  int pressed = 0;
  keys->onKeyPressed = [&](KeyCode, Event*) { ++pressed; };
  keys->onKeyReleased = [&](KeyCode key, Event* event) {
    released.push_back(key);
    // Key events carry the listener's node as their target, just as touch events do.
    EXPECT_EQ(event->getCurrentTarget(), layer);
  };
  dispatcher().addEventListenerWithSceneGraphPriority(keys, layer);
  dispatcher().dispatchKeyPressed(KeyCode::BACK);
  dispatcher().dispatchKeyReleased(KeyCode::BACK);
  // MENU was never pressed: a release is delivered without a matching press.
  dispatcher().dispatchKeyReleased(KeyCode::MENU);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::MENU}));
}

TEST_F(DispatcherTest, BadInputIsLoggedAndIgnored) {
  LogCapture capture;
  auto* listener = recorder("x", true, false);
  // Priority 0 is refused for fixed listeners, as that place in the order belongs to the scene
  // graph.
  dispatcher().addEventListenerWithFixedPriority(listener, 0);
  dispatcher().addEventListenerWithSceneGraphPriority(listener, nullptr);
  dispatcher().addEventListenerWithFixedPriority(nullptr, 1);
  // The one valid call. It works only if the two refused attempts before it did not leave the
  // listener marked as registered.
  dispatcher().addEventListenerWithFixedPriority(listener, 2);
  dispatcher().addEventListenerWithFixedPriority(listener, 3);  // already registered
  dispatcher().dispatchTouchMoved(9, Vec2());                   // never began
  // One line each for priority 0, the null node, the null listener, the double registration and
  // the move of an unknown finger.
  EXPECT_EQ(capture.lines().size(), 5u);
  EXPECT_EQ(dispatcher().getListenerCount(), 1u);
  // A second began for a finger that is down cancels the first touch.
  dispatcher().dispatchTouchBegan(1, Vec2());
  dispatcher().dispatchTouchBegan(1, Vec2());
  // The old touch is closed before the new one starts, so a listener never holds two touches with
  // the same id.
  EXPECT_EQ(log, (std::vector<std::string>{"x:began", "x:cancelled", "x:began"}));
}

}  // namespace
}  // namespace engine
