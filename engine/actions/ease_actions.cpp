// SPDX-License-Identifier: MIT
#include "engine/actions/ease_actions.h"

#include <new>

#include "engine/actions/autoreleased.h"

namespace engine {
namespace {

// How far the back curves pull past their ends: the classic value, giving a 10 % overshoot.
constexpr float kOvershoot = 1.70158f;

}  // namespace

ActionEase::ActionEase(ActionInterval* inner) : inner_(inner) {
  initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
  inner_->update(ease(t));
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

ActionInterval* ActionEase::cloneInner() const {
  return dynamic_cast<ActionInterval*>(inner_->clone());
}

float EaseBackIn::curve(float t) {
  // The polynomial misses its end points by a rounding error; pin them.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t * t * ((kOvershoot + 1.0f) * t - kOvershoot);
}

float EaseBackOut::curve(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float u = t - 1.0f;
  return u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 1.0f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
  if (!action) return nullptr;
  return autoreleased(new (std::nothrow) EaseBackIn(action));
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
  if (!action) return nullptr;
  return autoreleased(new (std::nothrow) EaseBackOut(action));
}

EaseBackIn* EaseBackIn::clone() const {
  return create(cloneInner());
}
EaseBackOut* EaseBackOut::clone() const {
  return create(cloneInner());
}

}  // namespace engine
