// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/list_icon_view.h"

// One item of the makeup list: tapped, it stores the colour or shape in the game state and
// points at its tool, or erases its part of the face (number 0), or puts the eyes in at once.
class MakeUpListIconView : public MivoListIconView {
 public:
  static MakeUpListIconView* create();

  void onClick() override;
};
