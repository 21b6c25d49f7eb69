// SPDX-License-Identifier: MIT
#include "game/app/main_layer.h"

#include "game/app/layer_singleton.h"

MivoMainLayer* MivoMainLayer::getInstance() {
  return layerInstance<MivoMainLayer>();
}

void MivoMainLayer::addUINode(engine::Node* node) {
  if (!node) return;
  addChild(node);
  UINode = node;
}

engine::Node* MivoMainLayer::getUINode() const {
  // UINode may point to a view already removed, so it is only compared with the current children
  // and never dereferenced here.
  for (engine::Node* child : getChildren()) {
    if (child == UINode) return UINode;
  }
  return nullptr;
}
