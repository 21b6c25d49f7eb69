// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/actions/action.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"

// Timed actions that change one property of their target. Each reads the property's start value
// when it starts (so in a sequence it continues from where the previous action left off) and
// sets the exact end value at its end, whatever the step sizes. clone() gives an unstarted,
// autoreleased copy with the same parameters (for running the same action on another node).
namespace engine {

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Vec2 position);
  MoveTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveTo(float duration, Vec2 position);
  Vec2 start_;
  Vec2 end_;
};

// Moves by `delta` from wherever the target is when the action starts.
class MoveBy : public MoveTo {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  MoveBy* clone() const override;
  void startWithTarget(Node* target) override;

 private:
  MoveBy(float duration, Vec2 delta);
  Vec2 delta_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo(float duration, float scaleX, float scaleY);
  float startX_ = 1, startY_ = 1;
  float endX_, endY_;
};

// Multiplies the target's x and y scale by the factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  ScaleBy* clone() const override;
  void startWithTarget(Node* target) override;

 private:
  ScaleBy(float duration, float factorX, float factorY);
  float factorX_, factorY_;
};

// Turns straight from the current angle to `degrees` (no wrap to the shorter way round:
// rotating to 360 from 180 turns on by 180 degrees). Positive is clockwise.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateTo(float duration, float degrees);
  float start_ = 0;
  float end_;
};

class RotateBy : public RotateTo {
 public:
  static RotateBy* create(float duration, float degrees);
  RotateBy* clone() const override;
  void startWithTarget(Node* target) override;

 private:
  RotateBy(float duration, float degrees);
  float delta_;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  // Eased values beyond the end points are clamped to 0..255.
  void update(float t) override;

 protected:
  FadeTo(float duration, uint8_t opacity);
  uint8_t start_ = 255;
  uint8_t end_;
};

// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;

 private:
  using FadeTo::FadeTo;
};

// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;

 private:
  using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintTo(float duration, Color3B color);
  Color3B start_;
  Color3B end_;
};

// Moves by `delta` while hopping `jumps` times, each hop a parabola `height` points high.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
  JumpBy* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  JumpBy(float duration, Vec2 delta, float height, int jumps);
  Vec2 start_;
  Vec2 delta_;
  float height_;
  int jumps_;
};

// Does nothing for its duration; the pause between steps of a sequence.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  void update(float) override {}

 private:
  explicit DelayTime(float duration);
};

}  // namespace engine
