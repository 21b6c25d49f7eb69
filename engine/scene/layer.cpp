// SPDX-License-Identifier: MIT
#include "engine/scene/layer.h"

#include "engine/core/runtime.h"

namespace engine {

// Sizes the node from the window when init() runs; nothing here follows later changes.
Layer* Layer::create() {
  return createAutoreleased<Layer>();
}

bool Layer::init() {
  setContentSize(Runtime::instance().getWinSize());
  return true;
}

}  // namespace engine
