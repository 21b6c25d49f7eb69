// SPDX-License-Identifier: MIT
#include "game/app/ui_layer.h"

#include "game/app/layer_singleton.h"

MivoUiLayer* MivoUiLayer::getInstance() {
  return layerInstance<MivoUiLayer>();
}
