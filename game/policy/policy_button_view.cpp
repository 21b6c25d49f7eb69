// SPDX-License-Identifier: MIT
#include "game/policy/policy_button_view.h"

#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/view/sound_manager.h"

namespace {

// The layout carries a button for each corner the home screen might use; tag 2 is the one shown.
constexpr int kShownTag = 2;

}  // namespace

YinSiZhengCeShuPingView* YinSiZhengCeShuPingView::create() {
  return createView<YinSiZhengCeShuPingView>();
}

// Null without a UI node or when the layout lacks the group, so both callers test it before
// walking its children.
engine::Node* YinSiZhengCeShuPingView::buttons() const {
  return getUINode() ? getUINode()->getChildByName("yinsizhengce") : nullptr;
}

void YinSiZhengCeShuPingView::onRun() {
  engine::Node* root = MivoReaderManager::getNodeFromStudio(
      "yinsizhengce/yinsizhengce_shuping.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 680, 1024);
  setUINode(root);
  addChild(root);
  if (engine::Node* group = buttons()) {
    for (engine::Node* button : group->getChildren()) {
      button->setVisible(button->getTag() == kShownTag);
    }
  }
}

bool YinSiZhengCeShuPingView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Cleared first, so that a touch which misses the buttons cannot leave the previous one behind
  // as the click node.
  setClickNode(nullptr);
  engine::Node* group = buttons();
  if (!group) return false;
  // Children are tried in order and the first one hit wins, which matters if two of them overlap.
  for (engine::Node* button : group->getChildren()) {
    if (getIsClickNode(button, touch->getLocation())) {
      setClickNode(button);
      return true;
    }
  }
  return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* button = getClickNode();
  // The lift position is tested against the button stored at touch-down, so a finger that slides
  // off cancels the tap, with neither sound nor popup.
  if (!button || !getIsClickNode(button, touch->getLocation())) return;
  MivoSoundManager::getInstance()->onPlayEffect("doudou.mp3");
  MivoSDKManager::onYinSiZhengCe();
}
