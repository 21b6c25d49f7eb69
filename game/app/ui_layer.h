// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The root scene's top layer, which holds popups; a plain view with no behaviour of its own.
class MivoUiLayer : public MivoBaseView {
 public:
  static MivoUiLayer* getInstance();
};
