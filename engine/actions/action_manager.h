// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Runs actions on nodes. The runtime's scheduler calls update(dt) once a frame, before any
// other scheduled callback. Targets are stepped in the order they first got an action, and a
// target's actions in the order they were added, so a frame is reproducible.
//
// Ownership: the manager retains each action while it runs; it does not retain targets. A node
// removes its actions when it is cleaned up (with stop()) and when it is destroyed (without
// stop(), since the node is half gone by then).
//
// Changes during update() are safe: an action added during update first steps in the next
// frame (it starts at the end of this one); a removed action is never stepped again; a target
// destroyed by one of its own actions is dropped at once.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts `action` on `target` (retaining the action). A null argument, or an action that is
  // already running, is logged and ignored. `paused` is the target's state when it has no
  // actions yet.
  void addAction(Action* action, Node* target, bool paused);
  // Stops and drops one action.
  void removeAction(Action* action);
  // Stops and drops the first action of `target` with `tag`.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  // Drops every action of a target that is being destroyed, without calling stop().
  void forgetTarget(Node* target);

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  struct Entry;
  Entry* find(const Node* target) const;
  void dropSlot(Entry& entry, size_t index, bool callStop);
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<const Node*, Entry*> byTarget_;
  bool updating_ = false;
};

}  // namespace engine
