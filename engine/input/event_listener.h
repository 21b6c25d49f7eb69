// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Node;
class Touch;

// Keys the game reacts to. The host maps the desktop's Escape and Backspace to BACK.
enum class KeyCode {
  NONE,
  BACK,
  MENU,
  ESCAPE,
  BACKSPACE,
  ENTER,
  SPACE,
  LEFT,
  RIGHT,
  UP,
  DOWN,
  OTHER,
};

// What a listener callback is told about the event being delivered.
class Event {
 public:
  // The node the receiving listener is attached to (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  // No listener after this one receives the event.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 private:
  Node* currentTarget_ = nullptr;
  bool stopped_ = false;
};

// Base of all listeners; registered with the EventDispatcher, which retains it.
class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, Keyboard };

  Type getType() const { return type_; }
  // A disabled listener receives nothing (it stays registered).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The node of a scene-graph-priority listener, null otherwise.
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  unsigned order_ = 0;  // registration order, for ties
};

// Receives one touch at a time. onTouchBegan returns whether the listener claims the touch;
// only a claimant gets the touch's moved, ended and cancelled calls. A swallowing claimant
// keeps the touch from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;  // ids of the touches this listener claimed
};

// Receives key presses and releases (every listener in order, until one stops propagation).
class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine
