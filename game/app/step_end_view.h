// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// Balloons rising over the screen, the celebration of a finished step. Runs by itself.
class StepEndView : public MivoBaseView {
 public:
  static StepEndView* create();

  void onRun() override;
};
