// Stand-in until the more-games panel is built: it names itself the way the real panel does,
// so the views that test for "app_view" already see it.
#include "game/promotion/app_view.h"

#include "engine/input/touch.h"
#include "game/view/stand_in_panel.h"

AppView* AppView::create() {
  return createView<AppView>();
}

void AppView::onRun() {
  addGrayLayer();
  engine::Node* panel = buildStandInPanel("More games", {{"close", "Close"}});
  addChild(panel);
  setUINode(panel);
}

bool AppView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* close = getUINode()->getChildByName("close");
  setClickNode(getIsClickNode(close, touch->getLocation()) ? close : nullptr);
  return true;
}

void AppView::onTouchEnded(engine::Touch*, engine::Event*) {
  if (getClickNode()) removeFromParent();
}

void AppView::onEnter() {
  setName("app_view");
  SUIView::onEnter();
}

void AppView::onExit() {
  setName("removed_app_view");
  SUIView::onExit();
}
