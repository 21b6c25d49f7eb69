// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

// A node of the scene graph: a transform, a look (visible, opacity, colour) and children.
//
// Coordinates are points with y up. A node's local space has its origin at the bottom-left
// corner of its content box; the anchor point (fractions of the content size) is the point
// placed at `position` in the parent and the centre of scaling and rotation. A plain node's
// anchor is its bottom-left corner (0, 0); pictures and texts (Sprite, Label) set theirs to the
// centre (0.5, 0.5) in init(), as the game's content expects. Rotation is in degrees, positive
// turns clockwise on screen.
//
// Children are kept in draw order: by local z-order, equal z in the order they were added
// (changing a child's z moves it behind its new equals). Drawing visits children with z < 0,
// then the node, then children with z >= 0; invisible nodes are skipped with their subtree.
//
// Opacity and colour cascade: a node's displayed opacity is its own opacity times its parent's
// displayed opacity / 255, when the parent has cascading opacity on (on by default, so fading
// a container fades everything in it); with cascading off the children keep their own opacity.
// Colour works the same way, channel by channel, with cascading colour (also on by default).
// getOpacity()/getColor() always return the node's own values.
//
// Ownership: a parent retains its children. A removed child is released at the end of the
// frame (autoreleased), so removing a node from inside its own callback is safe. Cleanup
// (removeFromParent by default) stops the node's actions, removes its scheduled callbacks and
// its event listeners, recursively; destroying a node does the same.
//
// Running: a node is running while it is in the running scene. onEnter/onExit announce
// entering and leaving; a node's actions, schedules and listeners only work while it is
// running and not paused. onEnter resumes the node, onExit pauses it.
//
// Bad input (a null child, a child that already has a parent, a node added to itself or to its
// own subtree, removing a node that is not a child or has no parent, so removing one twice)
// logs one line and changes nothing.
class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();
  virtual bool init();

  // ---- tree
  void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  // Detaches from the parent with cleanup; logs and does nothing when the node has no parent.
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren();
  void removeAllChildrenWithCleanup(bool cleanup);
  // The first direct child with this name / tag, or null. A name missing under a node built from
  // a layout file logs one line naming the file and the node, once per node and file: a screen
  // looks up the nodes its layout must have. (Nodes the code adds itself stay quiet.)
  Node* getChildByName(const std::string& name) const;
  Node* getChildByTag(int tag) const;
  // The first direct child with this name, or null, without a word: for a child that may or
  // may not be there (one the code adds itself, a search).
  Node* findChildByName(const std::string& name) const;
  // The layout file this node was built from (the loader sets it on every node it builds), or
  // null.
  void setSourceFile(std::shared_ptr<const std::string> file) { sourceFile_ = std::move(file); }
  const std::string* getSourceFile() const { return sourceFile_.get(); }
  // Forgets which missing nodes were reported (a fresh runtime reports them again).
  static void forgetReportedMissingNodes();
  // Direct children in draw order.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // The scene this node is in (walking up), or null.
  Scene* getScene() const;

  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  int getLocalZOrder() const { return localZOrder_; }
  void setLocalZOrder(int z);

  // ---- transform
  void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  // Fractions of the content size: (0, 0) bottom-left (a plain node's default), (0.5, 0.5)
  // centre.
  void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  void setScaleX(float scaleX);
  void setScaleY(float scaleY);
  // The x scale (the uniform scale when both are equal).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, positive = clockwise on screen.
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Maps local points into the parent's space.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  // Maps local points into world (window) points, through every ancestor.
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;
  // The same, relative to the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
  Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  // The content box transformed into the parent's space (axis-aligned, so it grows under
  // rotation).
  Rect getBoundingBox() const;

  // ---- look
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  // The opacity drawn with, after cascading from the ancestors.
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& color) { color_ = color; }
  const Color3B& getColor() const { return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // ---- drawing
  // Draws this node and its subtree: skipped when invisible; children with z < 0, then draw(),
  // then children with z >= 0. `parentToWorld` is the parent's node-to-world transform;
  // `parentOpacity` / `parentColor` are what cascades into this node (255 / white when the
  // parent does not cascade).
  virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld,
                     uint8_t parentOpacity, const Color3B& parentColor);
  // Draws this node's own content (nothing for a plain node). `nodeToWorld` maps the content
  // box to window points; `opacity` and `color` are the displayed values.
  virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                    const Color3B& color);

  // ---- life cycle
  virtual void onEnter();
  virtual void onExit();
  // Stops actions, schedules and listeners of this node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }
  // Pauses / resumes this node's actions, scheduled callbacks and event listeners (not the
  // children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // ---- actions
  // Starts `action` on this node; returns it (null input is logged and returned as null).
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // ---- scheduling (see Scheduler for the timing rules)
  // Calls `callback` every `interval` seconds (0 = every frame) until unscheduled.
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  // Calls `callback` `repeat` + 1 times, every `interval` seconds, first after `delay`.
  void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Removes every scheduled callback of this node, including the per-frame update.
  void unscheduleAllCallbacks();
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt);

  Node();

 protected:
  ~Node() override;

 private:
  // Logs and refuses a child that cannot be added here (null, parented, or an ancestor).
  bool canAdopt(const Node* child) const;
  void adopt(Node* child, int localZOrder);
  void insertChild(Node* child, int localZOrder);
  void detachChild(size_t index, bool cleanup);
  bool hasAncestor(const Node* node) const;

  Node* parent_ = nullptr;
  std::vector<Node*> children_;  // retained, in draw order
  std::string name_;
  std::shared_ptr<const std::string> sourceFile_;
  int tag_ = kInvalidTag;
  int localZOrder_ = 0;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotation_ = 0;
  mutable AffineTransform nodeToParent_;
  mutable bool transformDirty_ = true;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_ = Color3B::white();
  bool cascadeOpacity_ = true;
  bool cascadeColor_ = true;

  bool running_ = false;
  bool paused_ = true;  // not running yet
};

}  // namespace engine
