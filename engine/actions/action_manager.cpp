// SPDX-License-Identifier: MIT
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/base/log.h"

namespace engine {

// Steps the actions of many nodes once per update and lets actions be added or dropped while that
// runs. entries_ owns one Entry per target in first-use order, and byTarget_ maps a live target to
// its Entry for lookups. The remove methods go through dropSlot, which nulls the slot; while
// updating_ is set the null stays, so indices held by the loop in update remain valid. The
// outermost update then calls compact, which erases null slots and entries left without a target
// or actions.
struct ActionManager::Entry {
  Node* target = nullptr;  // null once the target was destroyed
  bool paused = false;
  std::vector<Action*> actions;  // retained; null slots are removed actions awaiting compaction
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  for (auto& entry : entries_)
    for (Action* action : entry->actions)
      if (action) action->release();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("engine: runAction with a null %s ignored", action ? "target" : "action");
    return;
  }
  // A bound target marks an action as running, so one instance cannot serve two nodes at once.
  if (action->getTarget()) {
    log("engine: runAction of an action that is already running ignored");
    return;
  }
  Entry* entry = find(target);
  if (!entry) {
    entries_.push_back(std::make_unique<Entry>());
    entry = entries_.back().get();
    entry->target = target;
    entry->paused = paused;
    byTarget_[target] = entry;
  }
  action->retain();
  entry->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::dropSlot(Entry& entry, size_t index, bool callStop) {
  Action* action = entry.actions[index];
  // Emptied before stop(), so a removal made from inside stop() no longer finds the action and
  // cannot release it twice.
  entry.actions[index] = nullptr;
  if (callStop) {
    action->stop();
  } else {
    action->target_ = nullptr;
  }
  action->release();
  if (!updating_) std::erase(entry.actions, nullptr);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Entry* entry = find(action->getTarget());
  if (!entry) return;
  auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
  // A part of a composite has a target but no slot in this list, so removing it does nothing.
  if (it != entry->actions.end()) dropSlot(*entry, it - entry->actions.begin(), true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
      dropSlot(*entry, i, true);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size();) {
    Action* action = entry->actions[i];
    if (action && action->getTag() == tag) {
      size_t before = entry->actions.size();
      dropSlot(*entry, i, true);
      // Outside update the next action has moved into slot i, so i stays; during update the null
      // slot is stepped over.
      if (entry->actions.size() < before) continue;  // the slot was erased at once
    }
    ++i;
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  // stop() of one action may remove others; walk a snapshot and re-check each slot.
  std::vector<Action*> snapshot = entry->actions;
  for (Action* action : snapshot) {
    if (!action) continue;
    // The pointer may be stale by now, so it is only compared until its slot is found.
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) dropSlot(*entry, it - entry->actions.begin(), true);
  }
}

void ActionManager::removeAllActions() {
  std::vector<Node*> targets;
  for (auto& entry : entries_)
    if (entry->target) targets.push_back(entry->target);
  for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::forgetTarget(Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  // Unmapped first, so a new node at the same address gets an entry of its own, while a running
  // update sees the null target and leaves this one.
  byTarget_.erase(target);
  entry->target = nullptr;
  for (size_t i = 0; i < entry->actions.size(); ++i)
    if (entry->actions[i]) dropSlot(*entry, i, false);
  entry->actions.clear();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const Entry* entry = find(target);
  if (!entry) return nullptr;
  for (Action* action : entry->actions)
    if (action && action->getTag() == tag) return action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Entry* entry = find(target);
  if (!entry) return 0;
  return entry->actions.size() - std::count(entry->actions.begin(), entry->actions.end(), nullptr);
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t count = 0;
  for (const auto& [target, entry] : byTarget_) count += getNumberOfRunningActionsInTarget(target);
  return count;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  const Entry* entry = find(target);
  return entry && entry->paused;
}

void ActionManager::update(float dt) {
  bool outer = !updating_;
  updating_ = true;
  // Both counts are taken up front, so actions added by a step wait for a later update; entries_
  // may grow meanwhile, but each Entry stays at its address.
  const size_t targetCount = entries_.size();
  for (size_t i = 0; i < targetCount; ++i) {
    Entry* entry = entries_[i].get();
    const size_t actionCount = entry->actions.size();
    for (size_t j = 0; j < actionCount; ++j) {
      // An earlier step may have paused or destroyed the target, which ends its turn for this
      // update.
      if (!entry->target || entry->paused) break;
      Action* action = entry->actions[j];
      if (!action) continue;
      // Keeps the action alive through a step that removes it.
      action->retain();
      action->step(dt);
      if (entry->target && entry->actions[j] == action && action->isDone()) {
        dropSlot(*entry, j, true);
      }
      action->release();
    }
  }
  // A nested update leaves compaction to the outer one, whose loop indices would otherwise shift.
  if (outer) {
    updating_ = false;
    compact();
  }
}

void ActionManager::compact() {
  for (auto& entry : entries_) std::erase(entry->actions, nullptr);
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& entry) {
    if (entry->target && !entry->actions.empty()) return false;
    if (entry->target) byTarget_.erase(entry->target);
    return true;
  });
}

}  // namespace engine
