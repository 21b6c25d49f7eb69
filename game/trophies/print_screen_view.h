#pragma once

#include "game/view/base_view.h"

// The photo popup of the save button: shows the captured screen and hands it to the gallery.
class PrintScreenView : public MivoBaseView {
 public:
  static PrintScreenView* create();
};
