// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/ref.h"

namespace engine {

class Node;

// An action changes a node over time. The ActionManager owns running actions and steps them
// once a frame with the frame's dt; node->runAction(action) is the usual way in.
//
// Life of an action:
//   startWithTarget(node)  the manager (or an enclosing action) binds it and it reads its
//                          start values from the node;
//   step(dt) ...           advances the clock by dt, calling update(t) with t in [0, 1];
//   isDone()               true once the end is reached; the manager then calls stop();
//   stop()                 unbinds it. An action may be stopped early (stopAction, a node's
//                          cleanup), even from inside its own step() when a callback it runs
//                          removes the target: composite actions check getTarget() after each
//                          inner step and return at once when it became null.
// An action that finished or was stopped may be started again with startWithTarget.
//
// Exact timing. step(dt) returns the part of dt the action did not use: 0 while it is still
// running, and the overshoot past its end on the step that finishes it (all of dt for an
// instant action, which takes no time). Composite actions hand that remainder on, so time is
// never lost or invented:
//
//   float Sequence::step(float dt) {          // sketch
//     float left = current->step(dt);
//     while (current->isDone() && hasNext()) {
//       current->stop();
//       current = next();
//       current->startWithTarget(target_);
//       left = current->step(left);           // may be 0 for an interval: it still starts
//     }
//     ...
//   }
//
// With that, ten 0.1 s actions in a sequence end on the step that crosses 1.0 s, whatever the
// step sizes, and Repeat / RepeatForever restart their inner action with the leftover in the
// same way. (A composite must guard against inner actions of zero duration looping forever:
// an interval of duration 0 finishes on its first step and returns all of dt.)
class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  // Binds the action to `target` and resets its progress.
  virtual void startWithTarget(Node* target);
  // Advances by dt seconds; returns the unused part of dt (see the class comment).
  virtual float step(float dt) = 0;
  // Applies progress t in [0, 1] (0 = start, 1 = end) to the target.
  virtual void update(float t);
  virtual bool isDone() const;
  // Unbinds the action from its target. Called once when it ends or is removed.
  virtual void stop();
  // A fresh, unstarted copy (for running the same action on another node); null when the
  // action does not support copying.
  virtual Action* clone() const;

  Node* getTarget() const { return target_; }
  // The node the action was first started on; kept after stop() for diagnostics.
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  ~Action() override;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  friend class ActionManager;  // unbinds actions of a destroyed target without stop()
  int tag_ = kInvalidTag;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }

 protected:
  float duration_ = 0;
};

// An action that runs for getDuration() seconds. step() keeps the elapsed time in double,
// calls update(elapsed / duration) while running and update(1) exactly once at the end; it
// ends on the step that reaches the duration (within kTimeEpsilon), never one frame later.
// Concrete interval actions implement startWithTarget (call this one first) and update(t).
class ActionInterval : public FiniteTimeAction {
 public:
  // Sets the duration; a negative duration is treated as 0 (the action ends on its first step).
  bool initWithDuration(float duration);

  void startWithTarget(Node* target) override;
  float step(float dt) override;
  bool isDone() const override { return done_; }

  // Seconds of the duration used so far (never more than the duration).
  double getElapsed() const { return elapsed_; }

 protected:
  // For composites that drive their own clock (Sequence, Repeat): sets the progress
  // bookkeeping that step() would have set.
  void setElapsed(double elapsed) { elapsed_ = elapsed; }
  void setDone(bool done) { done_ = done; }

 private:
  double elapsed_ = 0;
  bool done_ = false;
};

// An action that happens at once: its first step calls update(1), finishes it and returns all
// of dt. Concrete instants implement update(t) (t is always 1).
class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  bool isDone() const override { return done_; }

 private:
  bool done_ = false;
};

}  // namespace engine
