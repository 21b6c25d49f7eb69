// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/list_icon_view.h"

// One wardrobe item in the dress-up list: choosing it dresses the singer.
class DressUpListIconView : public MivoListIconView {
 public:
  static DressUpListIconView* create();

  // Item N is written to its category's field and flies onto the singer, who wears it when it
  // lands; the clear icon (number 0) writes the category's clear value and redraws at once,
  // without flight, burst or chime.
  void onClick() override;
};
