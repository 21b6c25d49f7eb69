// SPDX-License-Identifier: MIT
#include "engine/actions/interval_actions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/actions/autoreleased.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Exact at both ends: lerp(a, b, 1) == b, so every action lands on its target value.
float lerp(float a, float b, float t) {
  // std::lerp also extrapolates when t leaves 0..1, which lets back easing carry a value past its
  // end: from 0 to 100, t = 1.1 gives about 110.
  return std::lerp(a, b, t);
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Eased progress may leave 0..1; channel values stay within their range.
uint8_t lerpChannel(uint8_t a, uint8_t b, float t) {
  // Rounding comes before clamping. From 0 to 255, t = 0.5 gives 127.5, which rounds to 128; t =
  // 1.2 gives 306, which is clamped to 255. Without the clamp the cast would wrap 306 round to 50.
  return static_cast<uint8_t>(std::clamp(std::lround(lerp(a, b, t)), 0L, 255L));
}

}  // namespace

MoveTo::MoveTo(float duration, Vec2 position) : end_(position) {
  initWithDuration(duration);
}
MoveTo* MoveTo::create(float duration, Vec2 position) {
  return autoreleased(new (std::nothrow) MoveTo(duration, position));
}
MoveTo* MoveTo::clone() const {
  return create(getDuration(), end_);
}
void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // update() blends from this snapshot, not from the node's current position, so rounding does not
  // build up from step to step, and a position set by other code meanwhile is overwritten at the
  // next update.
  start_ = target->getPosition();
}
void MoveTo::update(float t) {
  getTarget()->setPosition(lerp(start_, end_, t));
}

// The delta handed to MoveTo as an end position only fills end_ until startWithTarget() replaces
// it with the real end.
MoveBy::MoveBy(float duration, Vec2 delta) : MoveTo(duration, delta), delta_(delta) {}
MoveBy* MoveBy::create(float duration, Vec2 delta) {
  return autoreleased(new (std::nothrow) MoveBy(duration, delta));
}
MoveBy* MoveBy::clone() const {
  // Copies delta_ and not end_, because end_ holds an absolute position once the action has
  // started.
  return create(getDuration(), delta_);
}
void MoveBy::startWithTarget(Node* target) {
  // The base call must come first because it fills start_. From (10, 5) with a delta of (3, 0),
  // end_ becomes (13, 5); starting the action again from there gives (16, 5).
  MoveTo::startWithTarget(target);
  end_ = start_ + delta_;
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : endX_(scaleX), endY_(scaleY) {
  initWithDuration(duration);
}
ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return autoreleased(new (std::nothrow) ScaleTo(duration, scaleX, scaleY));
}
ScaleTo* ScaleTo::clone() const {
  return create(getDuration(), endX_, endY_);
}
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  Node* target = getTarget();
  // The axes are blended separately, so a node with unequal x and y scales reaches both end values
  // at the same moment.
  target->setScaleX(lerp(startX_, endX_, t));
  target->setScaleY(lerp(startY_, endY_, t));
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}
ScaleBy* ScaleBy::create(float duration, float factor) {
  return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return autoreleased(new (std::nothrow) ScaleBy(duration, factorX, factorY));
}
ScaleBy* ScaleBy::clone() const {
  return create(getDuration(), factorX_, factorY_);
}
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // The factors apply to the scale found at the start: 2 with a factor of 1.5 ends at 3. An axis
  // that starts at 0 stays at 0 whatever its factor.
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

RotateTo::RotateTo(float duration, float degrees) : end_(degrees) {
  initWithDuration(duration);
}
RotateTo* RotateTo::create(float duration, float degrees) {
  return autoreleased(new (std::nothrow) RotateTo(duration, degrees));
}
RotateTo* RotateTo::clone() const {
  return create(getDuration(), end_);
}
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}
void RotateTo::update(float t) {
  // The angles are blended as plain numbers, so going from 350 to 10 turns back through 340
  // degrees.
  getTarget()->setRotation(lerp(start_, end_, t));
}

RotateBy::RotateBy(float duration, float degrees) : RotateTo(duration, degrees), delta_(degrees) {}
RotateBy* RotateBy::create(float duration, float degrees) {
  return autoreleased(new (std::nothrow) RotateBy(duration, degrees));
}
RotateBy* RotateBy::clone() const {
  return create(getDuration(), delta_);
}
void RotateBy::startWithTarget(Node* target) {
  RotateTo::startWithTarget(target);
  // The sum is not reduced to 0..360: from 350 with a delta of 20 the end is 370, which keeps the
  // direction of the turn and allows more than one full turn.
  end_ = start_ + delta_;
}

FadeTo::FadeTo(float duration, uint8_t opacity) : end_(opacity) {
  initWithDuration(duration);
}
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return autoreleased(new (std::nothrow) FadeTo(duration, opacity));
}
FadeTo* FadeTo::clone() const {
  return create(getDuration(), end_);
}
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}
void FadeTo::update(float t) {
  getTarget()->setOpacity(lerpChannel(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
  // Only the end value is fixed. Starting at opacity 100, the remaining 155 steps are spread over
  // the whole duration, so the fade is slower than one from 0.
  return autoreleased(new (std::nothrow) FadeIn(duration, 255));
}
FadeIn* FadeIn::clone() const {
  return create(getDuration());
}
FadeOut* FadeOut::create(float duration) {
  return autoreleased(new (std::nothrow) FadeOut(duration, 0));
}
FadeOut* FadeOut::clone() const {
  return create(getDuration());
}

TintTo::TintTo(float duration, Color3B color) : end_(color) {
  initWithDuration(duration);
}
TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return autoreleased(new (std::nothrow) TintTo(duration, Color3B{r, g, b}));
}
TintTo* TintTo::clone() const {
  return create(getDuration(), end_.r, end_.g, end_.b);
}
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}
void TintTo::update(float t) {
  // Each channel is rounded and clamped by itself, so an overshooting ease can hold one channel at
  // 0 or 255 while the others still change.
  getTarget()->setColor({lerpChannel(start_.r, end_.r, t), lerpChannel(start_.g, end_.g, t),
                         lerpChannel(start_.b, end_.b, t)});
}

// A negative jump count becomes 0, which makes the lift 0 throughout and leaves a straight move by
// delta.
JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : delta_(delta), height_(height), jumps_(std::max(jumps, 0)) {
  initWithDuration(duration);
}
JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
  return autoreleased(new (std::nothrow) JumpBy(duration, delta, height, jumps));
}
JumpBy* JumpBy::clone() const {
  return create(getDuration(), delta_, height_, jumps_);
}
void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}
void JumpBy::update(float t) {
  // Each hop is the parabola 4·h·f·(1 − f) over its share f of the time; at f = 0 and f = 1 the
  // node is on the straight line from start to end, so t = 1 lands exactly on start + delta.
  float hop = t * static_cast<float>(jumps_);
  // f is how far the current hop has got. With 2 jumps, t = 0.25 gives hop = 0.5 and f = 0.5, the
  // top of the first hop; t = 0.5 gives hop = 1 and f = 0, back on the line. floor() rounds down,
  // so a negative eased t still gives an f from 0 up to 1.
  float f = hop - std::floor(hop);
  // The test on t keeps an ease that runs past 1 on the straight line, with no extra hop beyond
  // the end.
  float lift = t >= 1.0f ? 0.0f : 4.0f * height_ * f * (1.0f - f);
  Vec2 end = start_ + delta_;
  Vec2 p = lerp(start_, end, t);
  getTarget()->setPosition(p.x, p.y + lift);
}

// Neither startWithTarget() nor a working update() is added here, so the duration is the only
// thing this class contributes to a sequence.
DelayTime::DelayTime(float duration) {
  initWithDuration(duration);
}
DelayTime* DelayTime::create(float duration) {
  return autoreleased(new (std::nothrow) DelayTime(duration));
}
DelayTime* DelayTime::clone() const {
  return create(getDuration());
}

}  // namespace engine
