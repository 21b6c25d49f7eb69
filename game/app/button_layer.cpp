#include "game/app/button_layer.h"

#include "game/app/layer_singleton.h"

MivoButtonLayer* MivoButtonLayer::getInstance() {
  return layerInstance<MivoButtonLayer>();
}
