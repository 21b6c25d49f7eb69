// SPDX-License-Identifier: MIT
#include "game/platform/rating_prompt_view.h"

#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/layout/layout_loader.h"
#include "engine/services/settings.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"

// Builds a popup over a gray layer and closes it after a touch that began on one of three buttons:
// the click node set at touch-down decides what touch-up does, and only "queren" also calls the
// shell and stores the flag.
PingFenView* PingFenView::create() {
  return createView<PingFenView>();
}

void PingFenView::onRun() {
  addGrayLayer();
  // A node file: its parts sit around the root's origin, which goes to the window's centre.
  engine::Node* root = engine::layout::load("pingfen_res/PingFen_node.csb");
  root->setScale(MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024));
  setUINode(root);
  addChild(root);
  const engine::Size win = engine::Runtime::instance().getWinSize();
  // The window's centre is a world position while a child's position is relative to its parent, so
  // the point is converted into this view's space first.
  root->setPosition(convertToNodeSpace({win.width / 2, win.height / 2}));
}

bool PingFenView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Clears the previous touch's button, so a touch that starts beside the buttons ends without any
  // action.
  setClickNode(nullptr);
  engine::Node* panel = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
  if (!panel) return true;
  for (const char* name : {"queren", "quxiao", "close"}) {
    engine::Node* button = panel->getChildByName(name);
    if (getIsClickNode(button, touch->getLocation())) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void PingFenView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* button = getClickNode();
  if (!button) return;
  if (button->getName() == "queren") {
    MivoSDKManager::onCommon();
    engine::Settings::instance().setBool("has_pingfen", true);
  }
  // Last: removing the popup may destroy it.
  removeFromParentAndCleanup(true);
}
