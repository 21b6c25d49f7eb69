// SPDX-License-Identifier: MIT
#include "engine/scene/scene.h"

#include "engine/core/runtime.h"

namespace engine {

// Makes a root node whose content size is read from the window once, in init().
Scene* Scene::create() {
  return createAutoreleased<Scene>();
}

bool Scene::init() {
  setContentSize(Runtime::instance().getWinSize());
  return true;
}

}  // namespace engine
