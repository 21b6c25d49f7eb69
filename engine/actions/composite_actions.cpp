// SPDX-License-Identifier: MIT
#include "engine/actions/composite_actions.h"

#include <algorithm>
#include <new>

#include "engine/actions/autoreleased.h"
#include "engine/core/clock.h"

namespace engine {
namespace {

double progress(double now, double start, double length) {
  return length > 0 ? std::clamp((now - start) / length, 0.0, 1.0) : 1.0;
}

// The time into `action` that progress t stands for. When the action is stepped by the manager
// its own clock is exact, so that is used instead of t × duration, which carries the rounding
// of a float ratio; when an enclosing action (an ease, a spawn) drives it, t is all there is.
double timeAt(const ActionInterval& action, float t) {
  double duration = action.getDuration();
  double elapsed = action.getElapsed();
  if (duration > 0 && static_cast<float>(elapsed / duration) == t) return elapsed;
  return static_cast<double>(t) * duration;
}

// A copy of a part, or null.
FiniteTimeAction* copyOf(const FiniteTimeAction& action) {
  return dynamic_cast<FiniteTimeAction*>(action.clone());
}

// Ends one part: its final value, then its stop.
void finish(FiniteTimeAction* action) {
  action->update(1.0f);
  action->stop();
}

}  // namespace

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionGroup(std::move(actions)) {
  double end = 0;
  for (const auto& action : actions_) ends_.push_back(end += action->getDuration());
  initWithDuration(static_cast<float>(end));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::update(float t) {
  Node* target = getTarget();
  double now = timeAt(*this, t);
  // Every part whose end has been reached ends now, in order, each with its own final value;
  // so instant parts run in the step that reaches their moment, and the time beyond an end goes
  // to the next part.
  while (current_ < actions_.size()) {
    FiniteTimeAction* action = actions_[current_].get();
    double start = current_ == 0 ? 0.0 : ends_[current_ - 1];
    if (!currentStarted_) {
      action->startWithTarget(target);
      currentStarted_ = true;
    }
    if (t < 1.0f && now < ends_[current_] - kTimeEpsilon) {
      action->update(static_cast<float>(progress(now, start, ends_[current_] - start)));
      return;
    }
    finish(action);
    currentStarted_ = false;
    ++current_;
    if (!getTarget()) return;  // a part removed the target, which stopped this sequence
  }
}

void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionGroup(std::move(actions)), ended_(actions_.size(), false) {
  float longest = 0;
  for (const auto& action : actions_) longest = std::max(longest, action->getDuration());
  initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (size_t i = 0; i < actions_.size(); ++i) {
    ended_[i] = false;
    actions_[i]->startWithTarget(target);
  }
}

void Spawn::update(float t) {
  double now = timeAt(*this, t);
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (ended_[i]) continue;
    FiniteTimeAction* action = actions_[i].get();
    double length = action->getDuration();
    if (t < 1.0f && now < length - kTimeEpsilon) {
      action->update(static_cast<float>(progress(now, 0, length)));
    } else {
      ended_[i] = true;
      finish(action);
    }
    if (!getTarget()) return;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!ended_[i]) actions_[i]->stop();
  ActionInterval::stop();
}

Repeat::Repeat(FiniteTimeAction* action, int times) : action_(action), times_(std::max(times, 0)) {
  initWithDuration(action->getDuration() * static_cast<float>(times_));
}

Repeat* Repeat::create(FiniteTimeAction* action, int times) {
  if (!action) return nullptr;
  return autoreleased(new (std::nothrow) Repeat(action, times));
}

Repeat* Repeat::clone() const {
  FiniteTimeAction* copy = copyOf(*action_);
  return copy ? create(copy, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_ = 0;
  if (times_ > 0) action_->startWithTarget(target);
}

void Repeat::update(float t) {
  Node* target = getTarget();
  double round = action_->getDuration();
  double now = timeAt(*this, t);
  while (finished_ < times_) {
    if (t < 1.0f && now < (finished_ + 1) * round - kTimeEpsilon) {
      action_->update(static_cast<float>(progress(now, finished_ * round, round)));
      return;
    }
    finish(action_.get());
    ++finished_;
    if (!getTarget()) return;
    if (finished_ < times_) action_->startWithTarget(target);
  }
}

void Repeat::stop() {
  if (finished_ < times_) action_->stop();
  ActionInterval::stop();
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : action_(action) {}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  if (!action) return nullptr;
  return autoreleased(new (std::nothrow) RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
  FiniteTimeAction* copy = copyOf(*action_);
  return copy ? create(copy) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  roundTime_ = 0;
  action_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
  Node* target = getTarget();
  double round = action_->getDuration();
  roundTime_ += dt;
  // A round shorter than the clock's resolution runs once a step instead of endlessly.
  if (round < kTimeEpsilon) {
    finish(action_.get());
    if (!getTarget()) return 0;
    roundTime_ = 0;
    action_->startWithTarget(target);
    return 0;
  }
  while (roundTime_ >= round - kTimeEpsilon) {
    finish(action_.get());
    if (!getTarget()) return 0;
    roundTime_ -= round;
    action_->startWithTarget(target);
  }
  action_->update(static_cast<float>(progress(roundTime_, 0, round)));
  return 0;
}

void RepeatForever::stop() {
  action_->stop();
  ActionInterval::stop();
}

}  // namespace engine
