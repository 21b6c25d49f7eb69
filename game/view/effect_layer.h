#pragma once

#include "engine/scene/layer.h"

// The root scene's layer of hint hands, particles, screen stars and the loading view. For now an
// empty layer: its effects come with the effect layer's own work.
class MivoEffectLayer : public engine::Layer {
 public:
  static MivoEffectLayer* getInstance();
};
