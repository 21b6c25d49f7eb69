// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/layer.h"

// The root scene's layer that holds the current screen view.
class MivoMainLayer : public engine::Layer {
 public:
  static MivoMainLayer* getInstance();

  // Adds `node` (ignored when null) as a child and records it as UINode; the previous view
  // stays (switching screens clears the layer first).
  void addUINode(engine::Node* node);
  // The view added last with addUINode, or null once that view has left the layer (a screen
  // switch removes it; the pointer is not owned and must not outlive it).
  engine::Node* getUINode() const;
  void setUINode(engine::Node* node) { UINode = node; }

 private:
  engine::Node* UINode = nullptr;
};
