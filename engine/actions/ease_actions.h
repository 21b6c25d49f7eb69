// SPDX-License-Identifier: MIT
#pragma once

#include "engine/actions/action.h"
#include "engine/base/ref.h"

// Easing: an action whose progress runs through a curve. The curves start exactly at 0 and end
// exactly at 1, so the eased action still lands on its target value.
namespace engine {

// The shared wrapper: starts, stops and drives an inner action with eased progress.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  explicit ActionEase(ActionInterval* inner);
  // A copy of the inner action, or null.
  ActionInterval* cloneInner() const;
  virtual float ease(float t) const = 0;

 private:
  RefPtr<ActionInterval> inner_;
};

// Pulls back a little before moving forward (dips to about −0.1 at 42 % of the time).
class EaseBackIn : public ActionEase {
 public:
  // Null when `action` is null.
  static EaseBackIn* create(ActionInterval* action);
  // Null when the inner action cannot be copied.
  EaseBackIn* clone() const override;
  static float curve(float t);

 protected:
  float ease(float t) const override { return curve(t); }

 private:
  using ActionEase::ActionEase;
};

// Overshoots the end a little (about +0.1 at 58 % of the time), then settles on it.
class EaseBackOut : public ActionEase {
 public:
  // Null when `action` is null.
  static EaseBackOut* create(ActionInterval* action);
  // Null when the inner action cannot be copied.
  EaseBackOut* clone() const override;
  static float curve(float t);

 protected:
  float ease(float t) const override { return curve(t); }

 private:
  using ActionEase::ActionEase;
};

}  // namespace engine
