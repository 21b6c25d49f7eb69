// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/particle_system.h"
#include "game/app/screen_manager.h"
#include "game/view/effect_layer.h"

// Small looks at the game's state that the screen tests share.
inline CURRENTSCENE currentScene() {
  return MivoScreenManager::getInstance()->getCurrentScene();
}

// The particle bursts now in the effect layer (they stay until the next screen switch).
inline int particlesInEffectLayer() {
  int n = 0;
  for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
    n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
  }
  return n;
}

// The floating copy of a dragged tool or item: under the finger ("drop_view") or, after the
// drop, on its way home ("drop_view_home"); null when there is none.
inline engine::Node* floatingCopy() {
  MivoEffectLayer* layer = MivoEffectLayer::getInstance();
  engine::Node* copy = layer->getChildByName("drop_view");
  return copy ? copy : layer->getChildByName("drop_view_home");
}
