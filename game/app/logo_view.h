// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The logo screen, the first after consent: the logo artwork, and the platform's splash advert
// asked for after 0.5 s. It stays until the platform reports the splash closed (then the home
// screen follows); it takes no touches.
class LogoView : public MivoBaseView {
 public:
  static LogoView* create();

  void onRun() override;
};
