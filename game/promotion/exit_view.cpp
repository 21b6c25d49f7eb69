#include "game/promotion/exit_view.h"

#include "engine/input/touch.h"
#include "game/platform/sdk_manager.h"
#include "game/view/stand_in_panel.h"

TuiChuView* TuiChuView::create() {
  return createView<TuiChuView>();
}

void TuiChuView::onRun() {
  addGrayLayer();
  engine::Node* panel =
      buildStandInPanel("Leave the game?", {{"tuichu", "Quit"}, {"close", "Close"}});
  addChild(panel);
  setUINode(panel);
}

bool TuiChuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  setClickNode(nullptr);
  for (const char* name : {"close", "tuichu"}) {
    engine::Node* button = getUINode()->getChildByName(name);
    if (getIsClickNode(button, touch->getLocation())) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void TuiChuView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* clicked = getClickNode();
  setClickNode(nullptr);
  if (!clicked) return;
  if (clicked->getName() == "close") {
    removeFromParent();
  } else if (clicked->getName() == "tuichu") {
    MivoSDKManager::onExit();
  }
}
