// SPDX-License-Identifier: MIT
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using ListenersByNode = std::unordered_map<const Node*, std::vector<RefPtr<EventListener>>>;

// Appends the listeners of `node`'s subtree, topmost-drawn first (the reverse of Node::visit).
void collectTopmostFirst(const Node* node, const ListenersByNode& byNode,
                         std::vector<RefPtr<EventListener>>& out) {
  // Relies on the children being sorted by local z order: the first loop runs from the back and
  // stops at the first negative one, and the last loop takes up the same index. Children at -1, 0
  // and 2 give 2, 0, the node itself, then -1.
  const auto& children = node->getChildren();
  size_t i = children.size();
  for (; i > 0 && children[i - 1]->getLocalZOrder() >= 0; --i)
    collectTopmostFirst(children[i - 1], byNode, out);
  if (auto it = byNode.find(node); it != byNode.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  for (; i > 0; --i) collectTopmostFirst(children[i - 1], byNode, out);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  // Clears the registration marks on listeners that someone else still holds, so they can be
  // registered again.
  removeAllEventListeners();
}

bool EventDispatcher::add(EventListener* listener, Node* node, int priority) {
  if (!listener) {
    log("engine: adding a null event listener ignored");
    return false;
  }
  // The registration state lives in the listener itself, so it can hold only one place at a time
  // and must be removed before it is added elsewhere.
  if (listener->registered_) {
    log("engine: adding an event listener that is already registered ignored");
    return false;
  }
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = priority;
  listener->order_ = nextOrder_++;
  listeners_.emplace_back(listener);
  return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!node) {
    log("engine: scene-graph event listener without a node ignored");
    return;
  }
  // The 0 is not used for ordering: ordered() places a listener that has a node by that node.
  add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (priority == 0) {
    log("engine: fixed event listener priority 0 is reserved for the scene graph; ignored");
    return;
  }
  add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  // The marks are reset before the erase, which may drop the last reference to the listener.
  listener->registered_ = false;
  listener->node_ = nullptr;
  // Without this, a listener registered again later would still hold claims on touches from its
  // earlier registration.
  if (listener->getType() == EventListener::Type::TouchOneByOne)
    static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
  listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  // Collected first because each removal erases from listeners_, which would break the loop over
  // it.
  std::vector<EventListener*> doomed;
  for (const auto& listener : listeners_)
    if (listener->node_ == node) doomed.push_back(listener.get());
  for (EventListener* listener : doomed) removeEventListener(listener);
  if (recursive)
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
  while (!listeners_.empty()) removeEventListener(listeners_.back().get());
  // Touches still down are forgotten without a cancelled callback; a later move or end for them is
  // logged and ignored.
  touches_.clear();
}

bool EventDispatcher::canReceive(const EventListener& listener) {
  // Delivery loops walk a snapshot, so this is asked again just before each callback. The
  // registered_ test is what silences a listener removed by an earlier callback of the same event.
  if (!listener.registered_ || !listener.enabled_) return false;
  const Node* node = listener.node_;
  return !node || (node->isRunning() && !node->isPaused());
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
  // Fixed priorities 5, -1 and -3 come out as -3, -1, the scene-graph listeners, then 5. The
  // result holds references, so listeners survive removal while a delivery is using it.
  std::vector<RefPtr<EventListener>> below, above;
  ListenersByNode byNode;
  for (const auto& listener : listeners_) {
    if (listener->getType() != type) continue;
    if (listener->node_) {
      byNode[listener->node_].push_back(listener);
    } else {
      (listener->fixedPriority_ < 0 ? below : above).push_back(listener);
    }
  }
  auto byPriority = [](const RefPtr<EventListener>& x, const RefPtr<EventListener>& y) {
    return x->fixedPriority_ < y->fixedPriority_;
  };
  // listeners_ is in registration order and the sort is stable, so equal priorities keep that
  // order.
  std::stable_sort(below.begin(), below.end(), byPriority);
  std::stable_sort(above.begin(), above.end(), byPriority);
  std::vector<RefPtr<EventListener>> result = std::move(below);
  // Node listeners are found by walking the running scene, so those on nodes outside it, or with
  // no scene running, are left out.
  if (const Scene* scene = Runtime::instance().getRunningScene(); scene && !byNode.empty())
    collectTopmostFirst(scene, byNode, result);
  result.insert(result.end(), above.begin(), above.end());
  return result;
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 windowPoint) {
  if (auto it = touches_.find(id); it != touches_.end()) {
    log("engine: touch %d began while already down; cancelling the old one", id);
    // The old touch is cancelled at its last known location, so its claimants can finish with it
    // before the id is reused.
    dispatchClaimed(id, it->second->getLocation(), Phase::Cancelled);
  }
  RefPtr<Touch> touch = makeRef<Touch>(id, windowPoint);
  // Recorded before any callback, so isTouchDown() is already true inside onTouchBegan. The touch
  // stays recorded even if no listener claims it, and its later events are then accepted without
  // being delivered.
  touches_[id] = touch;
  Event event;
  for (const auto& listener : ordered(EventListener::Type::TouchOneByOne)) {
    auto& touchListener = static_cast<EventListenerTouchOneByOne&>(*listener);
    auto began = touchListener.onTouchBegan;  // a copy: it may replace itself
    if (!canReceive(touchListener) || !began) continue;
    event.setCurrentTarget(touchListener.node_);
    bool claimed = began(touch.get(), &event);
    // The callback may have removed its own listener. A claim stored then would outlive the
    // clearing done by the removal, so it is dropped and the touch passes on.
    if (claimed && touchListener.registered_) {
      touchListener.claimed_.push_back(id);
      // A claim without swallowing lets listeners further down claim the same touch as well.
      if (touchListener.swallow_) break;
    }
    if (event.isStopped()) break;
  }
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 windowPoint) {
  dispatchClaimed(id, windowPoint, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 windowPoint) {
  dispatchClaimed(id, windowPoint, Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id, Vec2 windowPoint) {
  dispatchClaimed(id, windowPoint, Phase::Cancelled);
}

void EventDispatcher::cancelAllTouches() {
  // Copied because each cancellation erases its entry from touches_.
  std::vector<std::pair<int, Vec2>> down;
  for (const auto& [id, touch] : touches_) down.emplace_back(id, touch->getLocation());
  for (const auto& [id, location] : down) dispatchTouchCancelled(id, location);
}

void EventDispatcher::dispatchClaimed(int id, Vec2 windowPoint, Phase phase) {
  auto it = touches_.find(id);
  if (it == touches_.end()) {
    log("engine: touch %d %s without a began ignored", id,
        phase == Phase::Moved   ? "moved"
        : phase == Phase::Ended ? "ended"
                                : "cancelled");
    return;
  }
  // This reference keeps the touch alive for the callbacks after its entry is erased below.
  RefPtr<Touch> touch = it->second;
  touch->moveTo(windowPoint);
  std::vector<RefPtr<EventListener>> claimants;
  // The order is worked out afresh for each event, so changes in the scene since the touch began
  // count. Claimants are gathered before the claims are erased.
  for (const auto& listener : ordered(EventListener::Type::TouchOneByOne)) {
    auto& claims = static_cast<EventListenerTouchOneByOne&>(*listener).claimed_;
    if (std::find(claims.begin(), claims.end(), id) == claims.end()) continue;
    claimants.push_back(listener);
  }
  if (phase != Phase::Moved) {
    // The touch is over: forget it everywhere before any callback can start a new one.
    touches_.erase(id);
    // Goes through all listeners, not just the claimants: one whose node has left the running
    // scene is missing from ordered(), and a claim left on it would catch a later touch with the
    // same id.
    for (const auto& listener : listeners_)
      if (listener->getType() == EventListener::Type::TouchOneByOne)
        std::erase(static_cast<EventListenerTouchOneByOne&>(*listener).claimed_, id);
  }
  Event event;
  for (const auto& listener : claimants) {
    auto& touchListener = static_cast<EventListenerTouchOneByOne&>(*listener);
    // A claimant that was disabled, paused or removed since the touch began is passed over, even
    // when the touch ends.
    if (!canReceive(touchListener)) continue;
    event.setCurrentTarget(touchListener.node_);
    auto callback = phase == Phase::Moved   ? touchListener.onTouchMoved
                    : phase == Phase::Ended ? touchListener.onTouchEnded
                                            : touchListener.onTouchCancelled;
    if (callback) callback(touch.get(), &event);
    if (touchListener.swallow_ || event.isStopped()) break;
  }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  // One event serves all listeners, with its target reset for each. Nothing is remembered between
  // press and release: the release is ordered afresh and can reach different listeners than the
  // press did.
  Event event;
  for (const auto& listener : ordered(EventListener::Type::Keyboard)) {
    auto& keyboard = static_cast<EventListenerKeyboard&>(*listener);
    // A copy: the callback may replace itself while it runs.
    auto callback = pressed ? keyboard.onKeyPressed : keyboard.onKeyReleased;
    if (!canReceive(keyboard) || !callback) continue;
    event.setCurrentTarget(keyboard.getAssociatedNode());
    callback(key, &event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
  dispatchKey(key, true);
}
void EventDispatcher::dispatchKeyReleased(KeyCode key) {
  dispatchKey(key, false);
}

}  // namespace engine
