// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/ui_view.h"

// KeFu = customer service. The popup with the game's contact details; "close" closes it. It
// takes every touch while it is open, so nothing behind it reacts.
class KeFuView : public MivoUIView {
 public:
  static KeFuView* create();

  void onRun() override;
  // Remembers whether the touch started on "close"; claims every touch.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
