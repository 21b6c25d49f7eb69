#pragma once

#include "engine/scene/layer.h"

// The root scene's layer of persistent buttons. For now an empty layer: the buttons, their
// animations and their per-screen rules come with the button layer's own work.
class MivoButtonLayer : public engine::Layer {
 public:
  static MivoButtonLayer* getInstance();
};
