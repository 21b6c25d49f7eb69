#include "game/app/button_layer.h"

#include "game/app/layer_singleton.h"
#include "game/state/game_data.h"

MivoButtonLayer* MivoButtonLayer::getInstance() {
  return layerInstance<MivoButtonLayer>();
}

engine::Node* MivoButtonLayer::timerNode() {
  engine::Node* node = getChildByName("cc_node");
  if (!node) {
    node = engine::Node::create();
    addChild(node, 0, "cc_node");
  }
  return node;
}

bool MivoButtonLayer::getCanBeShowFull() {
  if (!fullScreenAllowed) return false;
  fullScreenAllowed = false;
  timerNode()->scheduleOnce([this](float) { fullScreenAllowed = true; }, 30, "full_screen");
  return true;
}

void MivoButtonLayer::setBannerClose() {
  timerNode()->scheduleOnce([](float) { MivoData::getInstance()->setBannerClose(false); }, 120,
                            "banner_close");
}
