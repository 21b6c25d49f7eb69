// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"

namespace engine {
class Touch;
class Event;
class EventListenerTouchOneByOne;
}  // namespace engine

// How a popup appears when added with addSUINode and goes away with removeSUINode.
enum ADD_UI_TYPE : int {
  ADD_UI_NONE = 0,
  ADD_UI_SCALE = 1,    // the popup's UINode grows from 0 / shrinks to 0
  ADD_UI_STAGGER = 2,  // the children of the popup's UINode grow one after another
};

// Creates a view the way every view is created: a non-throwing allocation, then init(), which
// builds the content through onRun. The result is autoreleased; null when either step fails.
template <class View>
View* createView() {
  return engine::createAutoreleased<View>();
}

// The base of every screen, panel and popup: builds its content once at creation, receives
// single-finger touches through four overridable handlers and offers hit tests, a dimming
// layer, a throttled sound hook and animated adding and removing of popups.
class MivoBaseView : public engine::Node {
 public:
  static MivoBaseView* create();

  // Advances the effect counter (scheduled every 0.05 s while the view is in the scene).
  virtual void updateEffect(float dt);
  // Builds the view's content; empty here.
  virtual void onRun();
  // Returns true to claim the touch; the base claims nothing.
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // Ends the touch as if the finger were lifted.
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  virtual engine::Node* getClickNode() const { return ClickNode; }
  virtual void setClickNode(engine::Node* node) { ClickNode = node; }
  virtual engine::Node* getUINode() const { return UINode; }
  virtual void setUINode(engine::Node* node) { UINode = node; }
  virtual engine::Node* getUIBgNode() const { return UIBgNode; }
  virtual void setUIBgNode(engine::Node* node) { UIBgNode = node; }
  // Makes `background` the view's background node and shows it on the background layer.
  void showBackground(engine::Node* background);
  virtual bool getIsClose() const { return IsClose; }
  virtual void setIsClose(bool close) { IsClose = close; }

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Plays a sound effect, at most one every 0.5 s (and none in the first 0.5 s in the scene).
  void onPlayEffect(const std::string& name);
  // Adds a full-screen dimming sprite ("common/hui.png") as a child.
  void addGrayLayer();
  // Whether the world point lies in node's bounding box; hidden or transparent nodes and nodes
  // under a hidden ancestor are never hit.
  bool getIsClickNode(engine::Node* node, engine::Vec2 point);
  // Whether the world point hits a picture held in one of holder's slots (its children's
  // children): a finished guitar or microphone put together from parts.
  bool getIsClickPart(engine::Node* holder, engine::Vec2 point);
  // Whether a square of side `size` centred on the world point touches node's bounding box,
  // with the same refusals as getIsClickNode.
  bool getIsClickNodeRect(engine::Node* node, engine::Vec2 point, float size);
  // Adds a popup view as a child and animates its appearance.
  void addSUINode(engine::Node* node, ADD_UI_TYPE type);
  // Animates a popup view away (once), then calls `callback` and removes the popup.
  void removeSUINode(engine::Node* node, ADD_UI_TYPE type, std::function<void()> callback = {});

  // A new swallowing one-by-one touch listener bound to this view's four handlers.
  engine::EventListenerTouchOneByOne* makeTouchListener();

  MivoBaseView() = default;

 protected:
  int effectCounter = 0;
  engine::Node* ClickNode = nullptr;
  engine::Node* UINode = nullptr;
  engine::Node* UIBgNode = nullptr;
  bool IsClose = false;

 private:
  bool acceptsHit(engine::Node* node) const;
  engine::EventListenerTouchOneByOne* touchListener_ = nullptr;
};
