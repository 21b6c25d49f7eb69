// Stand-in until the more-games panel is built: it names itself the way the real panel does,
// so the views that test for "app_view" already see it.
#include "game/promotion/app_view.h"

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "game/view/stand_in_panel.h"

// Defines the same members as app_view.cpp, so a program can link just one of the two.
AppView* AppView::create() {
  return createView<AppView>();
}

void AppView::onRun() {
  addGrayLayer();
  engine::Node* panel = buildStandInPanel("More games", {{"close", "Close"}});
  addChild(panel);
  setUINode(panel);
}

// Claims the touch wherever it lands, so nothing beneath reacts; the click node is set only for a
// press on the close button.
bool AppView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* close = getUINode()->getChildByName("close");
  setClickNode(getIsClickNode(close, touch->getLocation()) ? close : nullptr);
  return true;
}

void AppView::onTouchEnded(engine::Touch*, engine::Event*) {
  if (getClickNode()) removeFromParent();
}

void AppView::onEnter() {
  engine::Node* parent = getParent();
  // Has to be worked out before setName() below, or the view would count itself as a panel
  // underneath.
  const bool above =
      parent && (parent->getChildByName("app_view") || parent->getChildByName("tuichu_view"));
  listener_ = makeTouchListener();
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(
      listener_, above ? -11 : -9);
  setName("app_view");
  engine::Node::onEnter();
}

void AppView::onExit() {
  setName("removed_app_view");
  // Clearing the pointer after removal keeps a second exit from removing the same listener again.
  if (listener_) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(listener_);
    listener_ = nullptr;
  }
  engine::Node::onExit();
}
