// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// KeFu = customer service. The home screen's customer-service button ("kefu" of its layout),
// which opens the customer-service popup.
class KeFuBtnView : public MivoBaseView {
 public:
  static KeFuBtnView* create();

  void onRun() override;
  // Claims the touch only when it starts on the button.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
