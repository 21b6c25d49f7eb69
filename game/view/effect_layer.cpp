#include "game/view/effect_layer.h"

#include "game/app/layer_singleton.h"

MivoEffectLayer* MivoEffectLayer::getInstance() {
  return layerInstance<MivoEffectLayer>();
}
