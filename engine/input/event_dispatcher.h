// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"

namespace engine {

class Node;

// Delivers touches and keys to listeners, in this order:
//   1. fixed-priority listeners with priority < 0, lowest first;
//   2. scene-graph listeners, topmost-drawn node first: the reverse of the draw order over the
//      whole running scene (a later sibling before an earlier one, a child before its
//      parent; invisible nodes still count); several listeners of one node in registration
//      order;
//   3. fixed-priority listeners with priority > 0, lowest first.
// Equal fixed priorities go in registration order. A listener receives nothing while it is
// disabled or while its node is paused or not running.
//
// Touches: began goes down the order until a listener claims the touch (onTouchBegan returns
// true) and swallows it; moved, ended and cancelled go only to the listeners that claimed the
// touch, in the same order. Keys go to every keyboard listener in order. Event::stopPropagation
// ends any delivery early.
//
// Delivery is immediate: the dispatch calls run the callbacks before they return, on the main
// thread. A listener added during a delivery first hears the next event; one removed during a
// delivery hears nothing more, even of the current event. Listeners attached to a node are
// removed when the node is cleaned up or destroyed.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Registers `listener` (retained) for `node`, ordered by the node's place in the scene.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Registers `listener` (retained) with a fixed priority (not 0, which is the scene graph's).
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void removeEventListener(EventListener* listener);
  // Removes the listeners attached to `node` (and its subtree when `recursive`).
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  size_t getListenerCount() const { return listeners_.size(); }

  // Touch injection; points are window points, origin bottom-left, y up. A began for an id
  // that is already down cancels the old touch first; moved/ended/cancelled for an id that is
  // not down are logged and ignored.
  void dispatchTouchBegan(int id, Vec2 windowPoint);
  void dispatchTouchMoved(int id, Vec2 windowPoint);
  void dispatchTouchEnded(int id, Vec2 windowPoint);
  void dispatchTouchCancelled(int id, Vec2 windowPoint);
  // Cancels every touch that is down (e.g. when the app goes to the background).
  void cancelAllTouches();
  bool isTouchDown(int id) const { return touches_.contains(id); }
  // Whether any finger is on the screen.
  bool isAnyTouchDown() const { return !touches_.empty(); }

  void dispatchKeyPressed(KeyCode key);
  void dispatchKeyReleased(KeyCode key);

 private:
  enum class Phase { Moved, Ended, Cancelled };
  bool add(EventListener* listener, Node* node, int priority);
  std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
  static bool canReceive(const EventListener& listener);
  void dispatchClaimed(int id, Vec2 windowPoint, Phase phase);
  void dispatchKey(KeyCode key, bool pressed);

  std::vector<RefPtr<EventListener>> listeners_;  // in registration order
  std::map<int, RefPtr<Touch>> touches_;
  unsigned nextOrder_ = 0;
};

}  // namespace engine
