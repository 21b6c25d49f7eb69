#pragma once

#include "game/view/base_view.h"

// YinSi = privacy. The consent screen shown until the player accepts the privacy terms.
// Stand-in: a dimmed panel with "agree" (stores "yinsi_agree" and goes on to the logo) and
// "disagree" (asks the platform to end the application); the consent screen's own work
// replaces it with the terms panel, the policy link and the permission panel.
class YinSiView : public MivoBaseView {
 public:
  static YinSiView* create();

  void onRun() override;
  // Claims every touch; acts on the button under the finger at once.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
