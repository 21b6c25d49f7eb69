// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// YinSiZhengCeShuPing = privacy policy, portrait. The home screen's small policy button: one of
// the candidate buttons of its layout (those tagged 2) opens the policy popup.
class YinSiZhengCeShuPingView : public MivoBaseView {
 public:
  static YinSiZhengCeShuPingView* create();

  void onRun() override;
  // Claims the touch only when it starts on a shown button.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Opens the popup when the finger is lifted on the button it went down on.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

 private:
  engine::Node* buttons() const;
};
