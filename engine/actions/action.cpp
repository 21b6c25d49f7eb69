// SPDX-License-Identifier: MIT
#include "engine/actions/action.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace engine {

// Keeps the clock behind timed and instant actions: startWithTarget binds a node and rewinds, step
// advances and passes a fraction to the virtual update, and stop clears the bound target but not
// the progress.
Action::~Action() = default;

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::update(float) {}

bool Action::isDone() const {
  return true;
}

void Action::stop() {
  target_ = nullptr;
}

Action* Action::clone() const {
  return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
  setDuration(std::max(0.0f, duration));
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

float ActionInterval::step(float dt) {
  if (done_) return dt;
  double end = getDuration();
  double reached = elapsed_ + std::max(0.0f, dt);
  // A zero duration always ends here, so the division below never sees it. With duration 0.5,
  // elapsed 0.4 and dt 0.3, it returns the unused 0.2.
  if (reached + kTimeEpsilon >= end) {
    elapsed_ = end;
    done_ = true;
    update(1.0f);
    return static_cast<float>(std::max(0.0, reached - end));
  }
  elapsed_ = reached;
  update(static_cast<float>(elapsed_ / end));
  return 0.0f;
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

float ActionInstant::step(float dt) {
  if (done_) return dt;
  done_ = true;
  update(1.0f);
  return dt;
}

}  // namespace engine
