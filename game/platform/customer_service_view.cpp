// SPDX-License-Identifier: MIT
#include "game/platform/customer_service_view.h"

#include "engine/input/touch.h"
#include "game/app/reader_manager.h"

KeFuView* KeFuView::create() {
  return createView<KeFuView>();
}

void KeFuView::onRun() {
  addGrayLayer();
  engine::Node* root =
      MivoReaderManager::getNodeFromStudio680_1024("kefu/kefu_shu.csb", ALIGN_CENTER, SCALE_SMALL);
  setUINode(root);
  addChild(root);
}

bool KeFuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  setClickNode(nullptr);
  engine::Node* close = getUINode() ? getUINode()->getChildByName("close") : nullptr;
  // Other touches leave the click node null and close nothing.
  if (getIsClickNode(close, touch->getLocation())) setClickNode(close);
  return true;
}

void KeFuView::onTouchEnded(engine::Touch*, engine::Event*) {
  // Last: removing the popup may destroy it.
  if (getClickNode()) removeFromParentAndCleanup(true);
}
