// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/ui_view.h"

// PingFen = rating. The rating prompt the map offers from time to time: accept ("queren") lets
// the player rate the game and stops the offers for good; decline ("quxiao") and close only
// close it. It takes every touch while it is open.
class PingFenView : public MivoUIView {
 public:
  static PingFenView* create();

  void onRun() override;
  // Remembers which of the three buttons the touch started on; claims every touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Acts on the button the touch started on, wherever the finger is lifted.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
