// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The home screen's rate-us button (the sprite "common" of its layout): a tap lets the player
// rate the game; the button stays.
class RateUsView : public MivoBaseView {
 public:
  static RateUsView* create();

  void onRun() override;
  // Claims the touch only when it starts on the button.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
