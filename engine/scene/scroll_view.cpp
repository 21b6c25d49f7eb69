// SPDX-License-Identifier: MIT
#include "engine/scene/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// Scrolls a container node behind a clipped window by moving the container's position, which is
// the content offset. Touches drag it directly; lifting the finger may start a glide or a spring
// back, and callers can start an animated scroll. Glide and animation share one scheduled tick
// under this key, with motion_ telling which is running, so stopMotion() must come before a new
// one starts. Moves go through moveContainer(), which notifies the subclass hook and the delegate.
const char* const kMotionKey = "scroll_view.motion";
// A finger pulling the content past an edge moves it at this fraction of its own speed.
constexpr float kEdgeResistance = 0.5f;
// A glide keeps this fraction of its speed after one second.
constexpr double kGlideDecayPerSecond = 0.05;
// A glide stops below this speed, in points per second.
constexpr float kGlideMinSpeed = 20;
// A finger held still this long before lifting does not glide.
constexpr double kGlideMaxPause = 0.1;

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize) {
  return createAutoreleased<ScrollView>(
      [&](ScrollView& v) { return v.initWithViewSize(viewSize); });
}

bool ScrollView::initWithViewSize(const Size& viewSize) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  viewSize_ = viewSize;
  container_ = Node::create();
  if (!container_) return false;
  container_->setAnchorPoint(Vec2(0, 0));
  addChild(container_);
  return true;
}

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& size) {
  viewSize_ = size;
}

void ScrollView::setContentSize(const Size& size) {
  Node::setContentSize(size);
  // The container does not exist until initWithViewSize() has made it, hence the check.
  if (container_) container_->setContentSize(size);
}

Vec2 ScrollView::getContentOffset() const {
  return container_->getPosition();
}

Vec2 ScrollView::minContainerOffset() const {
  Size content = container_->getContentSize();
  float width = content.width * container_->getScaleX();
  float height = content.height * container_->getScaleY();
  // Content shorter than the view gets the same lower and upper y, which pins it to the top: 100
  // high in a view of 300 gives 200 for both. At 500 high, y runs from -200 to 0.
  return {std::min(0.0f, viewSize_.width - width), viewSize_.height - height};
}

Vec2 ScrollView::maxContainerOffset() const {
  Size content = container_->getContentSize();
  float height = content.height * container_->getScaleY();
  return {0, std::max(0.0f, viewSize_.height - height)};
}

Vec2 ScrollView::clamped(Vec2 offset) const {
  Vec2 low = minContainerOffset();
  Vec2 high = maxContainerOffset();
  return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::outOfBounds() const {
  return clamped(getContentOffset()) != getContentOffset();
}

Vec2 ScrollView::alongAxis(Vec2 delta) const {
  return direction_ == Direction::Vertical ? Vec2(0, delta.y) : Vec2(delta.x, 0);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimatedScrollDuration);
    return;
  }
  stopMotion();
  moveContainer(clamped(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
  // Stopping first frees the schedule key and makes the current offset the start of the new
  // animation.
  stopMotion();
  Vec2 target = clamped(offset);
  // Moving at once also keeps tick() from dividing by a zero duration.
  if (duration <= 0) {
    moveContainer(target);
    return;
  }
  motion_ = Motion::Animated;
  animFrom_ = getContentOffset();
  animTo_ = target;
  animElapsed_ = 0;
  animDuration_ = duration;
  schedule([this](float dt) { tick(dt); }, 0, kMotionKey);
}

bool ScrollView::isScrolling() const {
  return motion_ != Motion::None;
}

void ScrollView::stopMotion() {
  if (motion_ == Motion::None) return;
  motion_ = Motion::None;
  unschedule(kMotionKey);
}

void ScrollView::moveContainer(Vec2 offset) {
  // An unchanged offset notifies nobody.
  if (offset == container_->getPosition()) return;
  container_->setPosition(offset);
  onScrolled();
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::onScrolled() {}

void ScrollView::tick(float dt) {
  if (motion_ == Motion::Animated) {
    animElapsed_ += dt;
    // The tolerance keeps rounding in the summed steps from costing one more tick.
    if (animElapsed_ + kTimeEpsilon >= animDuration_) {
      // Stopped before the move, so a delegate told of the last step sees isScrolling() false and
      // can start another scroll without it being cancelled here.
      stopMotion();
      moveContainer(animTo_);
      return;
    }
    float t = static_cast<float>(animElapsed_ / animDuration_);
    moveContainer(animFrom_ + (animTo_ - animFrom_) * t);
  } else if (motion_ == Motion::Glide) {
    Vec2 next = getContentOffset() + velocity_ * dt;
    // Raising the factor to dt makes the decay independent of step length: 400 points a second
    // falls to 20 after one second, in however many steps.
    velocity_ = velocity_ * static_cast<float>(std::pow(kGlideDecayPerSecond, dt));
    Vec2 inside = clamped(next);
    if (inside != next) {
      // The glide ran into an edge: stop there, or spring back from just past it.
      stopMotion();
      if (bounceable_) {
        moveContainer(next);
        springBack();
      } else {
        moveContainer(inside);
      }
      return;
    }
    moveContainer(next);
    if (velocity_.length() < kGlideMinSpeed) stopMotion();
  }
}

void ScrollView::springBack() {
  // Passes the current, out-of-range offset on purpose: the call clamps its target, so the
  // animation ends at the nearest edge.
  if (outOfBounds()) setContentOffsetInDuration(getContentOffset(), kBounceDuration);
}

bool ScrollView::ancestorsVisible() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

Rect ScrollView::getViewRectInWorld() const {
  return getNodeToWorldTransform().apply(Rect(Vec2(0, 0), viewSize_));
}

bool ScrollView::tracks(const Touch* touch) const {
  return tracking_ && touch && touch->getId() == touchId_;
}

bool ScrollView::viewContains(Vec2 world) const {
  return Rect(Vec2(0, 0), viewSize_).containsPoint(convertToNodeSpace(world));
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!touch) return false;
  // One finger at a time: while it is tracked, others are refused.
  if (tracking_) return touch->getId() == touchId_;
  if (!ancestorsVisible()) return false;
  if (!viewContains(touch->getLocation())) return false;
  // Touching moving content catches it where it is, even past an edge; endDrag() then springs it
  // back.
  stopMotion();
  tracking_ = true;
  touchMoved_ = false;
  touchId_ = touch->getId();
  touchStart_ = touchLast_ = touch->getLocation();
  velocity_ = Vec2();
  lastMoveTime_ = Runtime::instance().getTotalTime();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (!tracks(touch)) return;
  Vec2 world = touch->getLocation();
  if (world == touchLast_) return;
  Vec2 from = touchLast_;
  touchLast_ = world;
  if (!touchMoved_) {
    // Measured from where the finger came down, so slow movement still adds up to a drag.
    if (world.distance(touchStart_) <= kDragThreshold) return;
    // Becoming a drag: catch up with the whole way the finger went since it came down.
    touchMoved_ = true;
    from = touchStart_;
  }
  // Subtracting two converted points cancels the view's position but keeps its scale and rotation.
  Vec2 delta = alongAxis(convertToNodeSpace(world) - convertToNodeSpace(from));
  Vec2 offset = getContentOffset();
  Vec2 next;
  if (!bounceable_) {
    next = clamped(offset + delta);
  } else {
    // Past an edge the content lags behind the finger.
    Vec2 inside = clamped(offset);
    Vec2 beyond = offset - inside;
    // Undoes the resistance before adding the finger's movement, then applies it again. With the
    // content 10 past an edge, a further 10 outwards gives 20 + 10 = 30 raw, so it lands 15 past.
    Vec2 raw = inside + beyond / kEdgeResistance + delta;
    Vec2 rawInside = clamped(raw);
    next = rawInside + (raw - rawInside) * kEdgeResistance;
  }
  double now = Runtime::instance().getTotalTime();
  double elapsed = now - lastMoveTime_;
  // With no time passed since the last move, the earlier speed is kept rather than dividing by
  // zero.
  if (elapsed > 0) velocity_ = (next - offset) / static_cast<float>(elapsed);
  lastMoveTime_ = now;
  moveContainer(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
  if (!tracks(touch)) return;
  endDrag(true);
}

void ScrollView::onTouchCancelled(Touch* touch) {
  if (!tracks(touch)) return;
  endDrag(false);
}

void ScrollView::endDrag(bool glide) {
  tracking_ = false;
  bool moved = touchMoved_;
  touchMoved_ = false;
  // Checked before the glide and even without a drag, since the touch may have caught content that
  // was past an edge.
  if (outOfBounds()) {
    springBack();
    return;
  }
  // Repeated events at the same point do not update lastMoveTime_, so this is how long the finger
  // rested.
  double pause = Runtime::instance().getTotalTime() - lastMoveTime_;
  if (glide && moved && pause <= kGlideMaxPause && velocity_.length() >= kGlideMinSpeed) {
    motion_ = Motion::Glide;
    schedule([this](float dt) { tick(dt); }, 0, kMotionKey);
  }
}

void ScrollView::setTouchEnabled(bool enabled) {
  if (touchEnabled_ == enabled) return;
  touchEnabled_ = enabled;
  if (listener_) listener_->setEnabled(enabled);
}

void ScrollView::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void ScrollView::onEnter() {
  Node::onEnter();
  if (listener_) return;
  listener_ = listenForTouches(*this, *this, swallowTouches_);
  // Applies a setting that may have been changed before the listener existed.
  if (listener_) listener_->setEnabled(touchEnabled_);
}

void ScrollView::onExit() {
  stopListening(listener_);
  // Without this tracking_ would stay set, and touches with another id would be refused after the
  // view returns.
  if (tracking_) endDrag(false);
  Node::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       uint8_t parentOpacity, const Color3B& parentColor) {
  if (!isVisible()) return;
  // The clip needs this node's own transform, while Node::visit() below is still given the
  // parent's.
  AffineTransform toWorld = parentToWorld.after(getNodeToParentTransform());
  renderer.pushClip(toWorld.apply(Rect(Vec2(0, 0), viewSize_)));
  Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
  renderer.popClip();
}

}  // namespace engine
