// SPDX-License-Identifier: MIT
#pragma once

#include <new>

#include "game/state/process_singletons.h"

// The lookup shared by the root scene's layers: created on first use (null when allocation or
// initialisation fails) and kept for the life of the process. The creator's reference stays
// with this lookup, so the pointer is valid even before the root scene retains the layer.
template <class Layer>
Layer* layerInstance() {
  static Layer* instance = nullptr;
  if (!instance) {
    Layer* layer = new (std::nothrow) Layer();
    if (layer && !layer->init()) {
      layer->release();
      return nullptr;
    }
    if (!layer) return nullptr;
    instance = layer;
    registerProcessSingleton([] {
      instance->release();
      instance = nullptr;
    });
  }
  return instance;
}
