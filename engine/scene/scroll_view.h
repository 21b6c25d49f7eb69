// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/node.h"
#include "engine/scene/touch_handler.h"

namespace engine {

class ScrollView;
class Touch;

// Told when the content of a scroll view moves.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) {}
};

// A window of `viewSize` onto a larger container that a finger drags along one axis.
//
// The view's bottom-left corner is the node's origin (anchor (0, 0)); drawing is clipped to
// the view rectangle. The container holds the content (getContainer()->addChild(...)); its
// size is set with setContentSize and its position in the view is the content offset.
//
// Offsets: the largest offset shows the content's left edge (horizontal) or its bottom edge
// (vertical); the smallest shows its right or top edge. Content shorter than the view sits at
// the left or the top, where the smallest and largest offsets meet. Offsets set from code are
// always kept between the two; only a dragging finger can pull the content past an edge, and
// only while bouncing is on, after which the content springs back.
//
// Touches: the view takes a touch that begins inside its visible rectangle, one touch at a
// time. Once the finger has moved more than kDragThreshold from where it began, the content
// follows it along the scrolling axis; on release it glides on and slows down. The touch
// handlers are public so a parent that routes touches itself can forward them; the view also
// registers its own listener while running (scene-graph priority, swallowing by default) unless
// setTouchEnabled(false). Forwarding the same touch that the own listener also saw does no harm:
// each position is applied once.
class ScrollView : public Node, public TouchHandler {
 public:
  enum class Direction { Horizontal, Vertical };

  // Finger travel, in points, that turns a press into a drag.
  static constexpr float kDragThreshold = 8;
  // Seconds the content takes to spring back after being pulled past an edge.
  static constexpr float kBounceDuration = 0.2f;

  static ScrollView* create(const Size& viewSize);
  ScrollView();
  bool initWithViewSize(const Size& viewSize);

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setViewSize(const Size& size);
  const Size& getViewSize() const { return viewSize_; }
  // The size of the scrolled content (the container's size).
  void setContentSize(const Size& size) override;
  Node* getContainer() const { return container_; }

  // Moves the content to `offset` (kept within the limits) at once or, animated, over
  // kAnimatedScrollDuration.
  void setContentOffset(Vec2 offset, bool animated = false);
  // Moves the content linearly to `offset` (kept within the limits) over `duration` seconds.
  void setContentOffsetInDuration(Vec2 offset, float duration);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  // True while an animated move, a glide or a spring-back is under way.
  bool isScrolling() const;

  void setBounceable(bool bounceable) { bounceable_ = bounceable; }
  bool isBounceable() const { return bounceable_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }

  // True when the view takes the touch (it began inside the visible view rectangle).
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  // A touch is being tracked.
  bool isDragging() const { return tracking_; }
  // The tracked touch has moved beyond kDragThreshold.
  bool isTouchMoved() const { return touchMoved_; }

  // The view rectangle in world (window) points.
  Rect getViewRectInWorld() const;

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
             const Color3B& parentColor) override;

  // Seconds taken by setContentOffset(offset, true).
  static constexpr float kAnimatedScrollDuration = 0.15f;

 protected:
  ~ScrollView() override;

  // Called after every change of the content offset.
  virtual void onScrolled();
  // `touch` is the one being tracked.
  bool tracks(const Touch* touch) const;
  // `world` lies inside the view rectangle.
  bool viewContains(Vec2 world) const;

 private:
  void moveContainer(Vec2 offset);
  Vec2 clamped(Vec2 offset) const;
  Vec2 alongAxis(Vec2 delta) const;
  bool outOfBounds() const;
  void endDrag(bool glide);
  void springBack();
  void stopMotion();
  void tick(float dt);
  bool ancestorsVisible() const;

  Size viewSize_;
  Node* container_ = nullptr;  // a child, owned by the tree
  Direction direction_ = Direction::Vertical;
  bool bounceable_ = true;
  ScrollViewDelegate* delegate_ = nullptr;

  bool touchEnabled_ = true;
  bool swallowTouches_ = true;
  RefPtr<EventListenerTouchOneByOne> listener_;

  bool tracking_ = false;
  bool touchMoved_ = false;
  int touchId_ = 0;
  Vec2 touchStart_;  // world points
  Vec2 touchLast_;   // world points
  Vec2 velocity_;    // view points per second along the axis, for the glide

  // Motion after the finger: an animated move (or spring-back), or a glide.
  enum class Motion { None, Animated, Glide };
  Motion motion_ = Motion::None;
  Vec2 animFrom_;
  Vec2 animTo_;
  double animElapsed_ = 0;
  double animDuration_ = 0;
  double lastMoveTime_ = 0;
};

}  // namespace engine
