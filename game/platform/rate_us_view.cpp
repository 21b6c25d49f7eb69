// SPDX-License-Identifier: MIT
#include "game/platform/rate_us_view.h"

#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/platform/sdk_manager.h"

// Shows a button from a studio layout and turns a touch that begins on it into
// MivoSDKManager::onCommon, with the click node carrying the hit from touch-down to touch-up.
RateUsView* RateUsView::create() {
  return createView<RateUsView>();
}

void RateUsView::onRun() {
  engine::Node* root = MivoReaderManager::getNodeFromStudio(
      "rateus/rateus_shu.csb", ALIGN_RIGHT_BOTTOM, SCALE_FULL_X, 680, 1024);
  setUINode(root);
  addChild(root);
  // The cast gives null both when the layout has no such child and when the child is not a sprite;
  // the texture swap is then skipped.
  if (auto* button = dynamic_cast<engine::Sprite*>(root->getChildByName("common"))) {
    button->setTexture("rateus/pingjia_zhongwen.png");
  }
}

bool RateUsView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* button = getUINode() ? getUINode()->getChildByName("common") : nullptr;
  if (!getIsClickNode(button, touch->getLocation())) return false;
  setClickNode(button);
  return true;
}

void RateUsView::onTouchEnded(engine::Touch*, engine::Event*) {
  if (getClickNode() && getClickNode()->getName() == "common") MivoSDKManager::onCommon();
}
