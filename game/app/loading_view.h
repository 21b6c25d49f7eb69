// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The full-screen picture that covers a screen switch: fades in over 0.5 s and preloads the
// game's sound effects. It takes no touches.
class LoadingView : public MivoBaseView {
 public:
  static LoadingView* create();

  void onRun() override;
};
