// SPDX-License-Identifier: MIT
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/touch.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Implements the scene graph: ownership and order of children, cached transforms, cascading look,
// drawing and the running state. Adding goes through canAdopt and adopt, and removal ends in
// detachChild, so reference counts, parent links and onEnter/onExit stay in step. Setters only
// mark the transform dirty; it is rebuilt when next asked for. visit carries transform, opacity
// and colour down the tree, while the getDisplayed and world-space methods find the same values by
// walking up. Actions and callbacks live in the runtime's managers, keyed by the node's address,
// so a node must be removed from them before it dies.
Scheduler& scheduler() {
  return Runtime::instance().getScheduler();
}
ActionManager& actions() {
  return Runtime::instance().getActionManager();
}

// Product of two 0..255 fractions, rounded to nearest by the added 127: 128 and 129 give 16639 /
// 255 = 65. 255 leaves the other value unchanged, so fully opaque or white parents have no effect.
uint8_t multiply(uint8_t a, uint8_t b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

Color3B multiply(const Color3B& a, const Color3B& b) {
  return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

}  // namespace

Node::Node() = default;

Node::~Node() {
  // A child may outlive this node if someone else retains it, so its parent link is cleared before
  // the parent's reference is given up.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  // A node can be destroyed after the runtime has gone; then there are no managers left to
  // unregister from. Otherwise they must forget this address, because the scheduled update holds a
  // raw pointer to the node.
  if (Runtime::alive()) {
    Runtime& runtime = Runtime::instance();
    runtime.getActionManager().forgetTarget(this);
    runtime.getScheduler().unscheduleAllForTarget(this);
    runtime.getEventDispatcher().removeEventListenersForTarget(this);
  }
}

Node* Node::create() {
  return createAutoreleased<Node>();
}

bool Node::init() {
  return true;
}

// ---- tree

void Node::addChild(Node* child) {
  addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  if (canAdopt(child)) adopt(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // Checked before the tag is written, so a refused child keeps its old tag. The overload taking a
  // name does the same.
  if (!canAdopt(child)) return;
  child->tag_ = tag;
  adopt(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!canAdopt(child)) return;
  child->name_ = name;
  adopt(child, localZOrder);
}

bool Node::canAdopt(const Node* child) const {
  if (!child) {
    log("engine: addChild of a null node ignored");
    return false;
  }
  if (child->parent_) {
    log("engine: addChild of node '%s' that already has a parent ignored", child->name_.c_str());
    return false;
  }
  // The child has no parent at this point, so it can only be an ancestor by being the root of this
  // very tree. Adopting it would close a loop, and the walks up through parent_ would not end.
  if (child == this || hasAncestor(child)) {
    log("engine: addChild of node '%s' into itself or its own subtree ignored",
        child->name_.c_str());
    return false;
  }
  return true;
}

void Node::adopt(Node* child, int localZOrder) {
  child->retain();
  child->parent_ = this;
  insertChild(child, localZOrder);
  // Runs last, so onEnter already sees the parent and the final place among the siblings. Under a
  // parent that is not running, the child waits for the parent's own onEnter.
  if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int localZOrder) {
  child->localZOrder_ = localZOrder;
  // Finds the first sibling with a greater z, which puts the child behind its equals: adding z 0
  // to children with z -1, 0, 0, 2 inserts at index 3. The search needs children_ sorted by z.
  auto at = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                             [](int z, const Node* n) { return z < n->localZOrder_; });
  children_.insert(at, child);
}

bool Node::hasAncestor(const Node* node) const {
  for (const Node* p = parent_; p; p = p->parent_)
    if (p == node) return true;
  return false;
}

void Node::setLocalZOrder(int z) {
  if (!parent_) {
    localZOrder_ = z;
    return;
  }
  auto& siblings = parent_->children_;
  // The node leaves the list before its z changes, since insertChild searches a sorted list. The
  // parent's reference is kept throughout, and neither onExit nor onEnter runs. Setting the z it
  // already has still moves it behind its equals.
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_->insertChild(this, z);
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (!parent_) {
    log("engine: removeFromParent of node '%s' that has no parent ignored", name_.c_str());
    return;
  }
  parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (!child || it == children_.end()) {
    log("engine: removeChild of a node that is not a child ignored");
    return;
  }
  detachChild(it - children_.begin(), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
  Node* child = children_[index];
  // Both callbacks run while the child is still attached, so they can reach the parent and the
  // scene.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // onExit or cleanup may have changed the children; find the child again (usually still at
  // `index`, which keeps removing every child, last first, linear).
  auto it = index < children_.size() && children_[index] == child
                ? children_.begin() + std::ptrdiff_t(index)
                : std::find(children_.begin(), children_.end(), child);
  // A callback has already detached the child, and that nested call handed over the parent's
  // reference. Going on would release it twice.
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  // The parent's reference goes to the pool, so a node removed from inside one of its own
  // callbacks lives until the end of the frame.
  child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = findChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
  removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

namespace {

// Missing layout nodes reported so far, as file and path. Bounded: a hostile layout looked up
// by many names cannot grow it without end.
constexpr size_t kMostMissingNodesReported = 1000;

// Never destroyed: a lookup from another static object's destructor still finds it.
std::set<std::string>& reportedMissingNodes() {
  static auto* reported = new std::set<std::string>;
  return *reported;
}

}  // namespace

Node* Node::findChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (Node* child = findChildByName(name)) return child;
  if (!sourceFile_) return nullptr;
  // The path from the file's root, as input scripts write it (an unnamed node is "*").
  std::string path = name;
  // Walks up while the parent shares the same source string, compared by pointer and not by text.
  // The file's root node is left out: looking up "icon" in "row", directly under the root, gives
  // "row/icon".
  for (const Node* node = this; node->parent_ && node->parent_->sourceFile_ == sourceFile_;
       node = node->parent_) {
    path = (node->name_.empty() ? std::string("*") : node->name_) + "/" + path;
  }
  std::set<std::string>& reported = reportedMissingNodes();
  if (reported.size() >= kMostMissingNodesReported) return nullptr;
  // The set key is file plus path, so a repeated lookup of the same missing node stays quiet.
  if (!reported.insert(*sourceFile_ + '\n' + path).second) return nullptr;
  log("layout: node \"%s\" not found in \"%s\"", path.c_str(), sourceFile_->c_str());
  if (reported.size() == kMostMissingNodesReported) {
    log("layout: %zu missing nodes reported; no more are", kMostMissingNodesReported);
  }
  return nullptr;
}

void Node::forgetReportedMissingNodes() {
  reportedMissingNodes().clear();
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* top = this;
  while (top->parent_) top = top->parent_;
  // Null when the topmost node is not a Scene, as in a tree not yet placed in one.
  return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// ---- transform

void Node::setPosition(Vec2 position) {
  position_ = position;
  transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchorPoint_ = anchor;
  transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float scale) {
  setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
  setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
  setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (transformDirty_) {
    // Clockwise on screen with y up is a negative mathematical angle.
    double radians = -rotation_ * std::numbers::pi / 180.0;
    // A rotation of 90 gives cosine 0 and sine -1, so with scale 1 the local x axis (1, 0) maps to
    // (0, -1), pointing down: a clockwise turn.
    float cosine = static_cast<float>(std::cos(radians));
    float sine = static_cast<float>(std::sin(radians));
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on position_. For a 100 x 40 box with anchor (0.5,
    // 0.5), scale 2, no rotation and position (200, 100), the anchor is (50, 20) and the
    // translation (100, 60).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    nodeToParent_ = t;
    transformDirty_ = false;
  }
  return nodeToParent_;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverted();
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor's transform is applied after the one built so far, from the nearest parent
  // outward; the order matters because transforms do not commute.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().after(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// ---- look

uint8_t Node::getDisplayedOpacity() const {
  uint8_t inherited = 255;
  // The parent's flag decides, not this node's own, and the walk stops at the first parent that
  // does not cascade. Opacities 128 under 128 display as 64.
  if (parent_ && parent_->cascadeOpacity_) inherited = parent_->getDisplayedOpacity();
  return multiply(opacity_, inherited);
}

Color3B Node::getDisplayedColor() const {
  Color3B inherited = Color3B::white();
  if (parent_ && parent_->cascadeColor_) inherited = parent_->getDisplayedColor();
  return multiply(color_, inherited);
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
  if (!visible_) return;
  AffineTransform world = parentToWorld.after(getNodeToParentTransform());
  uint8_t opacity = multiply(opacity_, parentOpacity);
  Color3B color = multiply(color_, parentColor);
  // The node itself is drawn with its displayed values; the cascade flags affect only what its
  // children receive.
  uint8_t passOpacity = cascadeOpacity_ ? opacity : 255;
  Color3B passColor = cascadeColor_ ? color : Color3B::white();
  size_t i = 0;
  // Children are sorted by z, so those below 0 form a prefix and i carries on from there after
  // draw. The loops index the live list, so adding or removing children during drawing would shift
  // what gets visited.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, world, passOpacity, passColor);
  draw(renderer, world, opacity, color);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, passOpacity, passColor);
}

void Node::draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) {}

// ---- life cycle

void Node::onEnter() {
  // Set before the walk, so a child added by another child's onEnter is entered at once by adopt.
  running_ = true;
  resume();
  // A child's onEnter may add or remove siblings; walk a snapshot, retained for the walk.
  std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
  // Skips snapshot children that have since been moved away, or that were removed and added again
  // and so have already entered.
  for (const auto& child : snapshot)
    if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
  pause();
  // Cleared before the walk, so a child added from a sibling's onExit is not entered under a
  // parent that is leaving.
  running_ = false;
  std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
  for (const auto& child : snapshot)
    if (child->parent_ == this && child->running_) child->onExit();
}

// Removes registrations instead of pausing them. onEnter only resumes what is still registered, so
// a node that is added again after a cleanup has to schedule its update and callbacks anew.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  Runtime::instance().getEventDispatcher().removeEventListenersForTarget(this);
  std::vector<RefPtr<Node>> snapshot(children_.begin(), children_.end());
  for (const auto& child : snapshot) child->cleanup();
}

void Node::pause() {
  paused_ = true;
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resume() {
  paused_ = false;
  scheduler().resumeTarget(this);
  actions().resumeTarget(this);
}

// ---- actions

Action* Node::runAction(Action* action) {
  if (!action) {
    log("engine: runAction with a null action ignored");
    return nullptr;
  }
  // Passing the paused state lets an action be started before the node enters a scene: it is held
  // until onEnter calls resume. The schedule methods do the same.
  actions().addAction(action, this, paused_);
  return action;
}

void Node::stopAllActions() {
  actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  // An action running on another node is left alone.
  if (action && action->getTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
  actions().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
  actions().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return actions().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return actions().getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  scheduler().schedule(std::move(callback), this, interval, paused_, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
  scheduler().schedule(std::move(callback), this, interval, repeat, delay, paused_, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  // Interval 0 and repeat 0 mean a single call once the delay has passed.
  scheduler().schedule(std::move(callback), this, 0, 0, delay, paused_, key);
}

void Node::unschedule(const std::string& key) {
  scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
  // The lambda captures this without retaining it, so the entry must not outlive the node; the
  // destructor and cleanup remove it. update is virtual, so the subclass's version runs.
  scheduler().scheduleUpdate(this, 0, paused_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
  scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

}  // namespace engine
