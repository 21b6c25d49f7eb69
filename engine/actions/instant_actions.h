// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"

// Actions that take no time: in a sequence each runs at the exact moment the sequence reaches it.
// clone() gives an unstarted, autoreleased copy.
namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  CallFunc* clone() const override;
  void update(float t) override;

 private:
  explicit CallFunc(std::function<void()> function);
  std::function<void()> function_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override;
  void update(float t) override;

 private:
  Show() = default;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override;
  void update(float t) override;

 private:
  Hide() = default;
};

// Removes the target from its parent, stopping its actions and schedules.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  RemoveSelf* clone() const override;
  void update(float t) override;

 private:
  RemoveSelf() = default;
};

// Sets the target's position.
class Place : public ActionInstant {
 public:
  static Place* create(Vec2 position);
  Place* clone() const override;
  void update(float t) override;

 private:
  explicit Place(Vec2 position) : position_(position) {}
  Vec2 position_;
};

}  // namespace engine
