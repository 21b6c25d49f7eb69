// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

// One finger on the screen. Locations are window points, origin bottom-left, y up (the same
// as world coordinates of the running scene).
class Touch : public Ref {
 public:
  Touch(int id, Vec2 start) : id_(id), start_(start), previous_(start), location_(start) {}

  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  // Where the finger was at the previous event of this touch.
  Vec2 getPreviousLocation() const { return previous_; }
  // Where the finger went down.
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  // Records a new position (the current one becomes the previous).
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 location_;
};

}  // namespace engine
