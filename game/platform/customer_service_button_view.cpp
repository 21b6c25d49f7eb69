// SPDX-License-Identifier: MIT
#include "game/platform/customer_service_button_view.h"

#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/customer_service_view.h"

KeFuBtnView* KeFuBtnView::create() {
  return createView<KeFuBtnView>();
}

void KeFuBtnView::onRun() {
  engine::Node* root = MivoReaderManager::getNodeFromStudio680_1024("kefu/kefu_shu_btn.csb",
                                                                    ALIGN_LEFT_TOP, SCALE_SMALL);
  setUINode(root);
  if (engine::Node* button = root->getChildByName("kefu")) button->setScale(0.7f);
  addChild(root);
}

bool KeFuBtnView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Drops the previous touch's hit, so a miss leaves no click node.
  setClickNode(nullptr);
  engine::Node* button = getUINode() ? getUINode()->getChildByName("kefu") : nullptr;
  if (!getIsClickNode(button, touch->getLocation())) return false;
  setClickNode(button);
  return true;
}

void KeFuBtnView::onTouchEnded(engine::Touch*, engine::Event*) {
  if (!getClickNode()) return;
  if (MivoUiLayer* layer = MivoUiLayer::getInstance()) layer->addChild(KeFuView::create());
}
