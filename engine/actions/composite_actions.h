// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/autoreleased.h"
#include "engine/base/ref.h"

// Actions built from other actions. They drive their parts on their own clock, so time left
// over when one part ends flows into the next: ten 0.1 s parts of a sequence end at 1.0 s.
// Their clone() copies the parts as well; it is null when a part cannot be copied.
namespace engine {

// The factories of Sequence and Spawn, which both hold a list of actions.
template <class Group>
class ActionGroup : public ActionInterval {
 public:
  // Null entries are skipped.
  static Group* create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* action : actions)
      if (action) kept.emplace_back(action);
    return autoreleased(new (std::nothrow) Group(std::move(kept)));
  }
  static Group* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  // create(a, b, c); a trailing nullptr is accepted and ignored.
  template <class... Rest>
  static Group* create(FiniteTimeAction* first, Rest... rest) {
    return create({first, static_cast<FiniteTimeAction*>(rest)...});
  }

 protected:
  explicit ActionGroup(std::vector<RefPtr<FiniteTimeAction>> actions)
      : actions_(std::move(actions)) {}
  // A copy made of copies of the parts; null when a part cannot be copied.
  Group* cloneGroup() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) {
      copies.push_back(dynamic_cast<FiniteTimeAction*>(action->clone()));
      if (!copies.back()) return nullptr;
    }
    return create(copies);
  }
  std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs its actions one after another. Each starts (and reads its target's state) only when
// the previous one has ended. An empty sequence ends at once.
class Sequence : public ActionGroup<Sequence> {
 public:
  Sequence* clone() const override { return cloneGroup(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  friend class ActionGroup<Sequence>;
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
  std::vector<double> ends_;  // end time of each action, from the start of the sequence
  size_t current_ = 0;        // the first action that has not ended
  bool currentStarted_ = false;
};

// Runs its actions side by side; it lasts as long as the longest one.
class Spawn : public ActionGroup<Spawn> {
 public:
  Spawn* clone() const override { return cloneGroup(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  friend class ActionGroup<Spawn>;
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
  std::vector<bool> ended_;
};

// Runs an action `times` times in a row, restarting it from the target's state each time.
class Repeat : public ActionInterval {
 public:
  // Null when `action` is null; `times` below 1 ends at once without running the action.
  static Repeat* create(FiniteTimeAction* action, int times);
  Repeat* clone() const override;

  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  Repeat(FiniteTimeAction* action, int times);
  RefPtr<FiniteTimeAction> action_;
  int times_;
  int finished_ = 0;  // rounds that have ended
};

// Runs an action over and over until stopped. It never ends by itself.
class RepeatForever : public ActionInterval {
 public:
  // Null when `action` is null.
  static RepeatForever* create(FiniteTimeAction* action);
  RepeatForever* clone() const override;

  void startWithTarget(Node* target) override;
  // Uses all of dt: it never ends by itself.
  float step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;

 private:
  explicit RepeatForever(FiniteTimeAction* action);
  RefPtr<FiniteTimeAction> action_;
  double roundTime_ = 0;  // time into the current round
};

}  // namespace engine
