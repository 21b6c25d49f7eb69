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
