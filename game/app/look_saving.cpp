// SPDX-License-Identifier: MIT
#include "game/app/look_saving.h"

#include "game/app/main_layer.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/steps/portrait/look_keeper.h"

void keepLookOfScreen(CURRENTSCENE scene) {
  if (scene == SCENE_MAKEUP) {
    // The made-up face is carried to the later steps, so it is captured before the teardown.
    MivoMainLayer* main = MivoMainLayer::getInstance();
    if (auto* makeup = dynamic_cast<MakeUpView*>(main ? main->getUINode() : nullptr)) {
      makeup->onSaveFace();
    }
  }
  if (scene == SCENE_MAKEUP || scene == SCENE_DRESSUP || scene == SCENE_GUITAR ||
      scene == SCENE_MICROPHONE) {
    MivoLookKeeper::getInstance()->onWriteLook();
  }
}
