#pragma once

#include "game/view/base_view.h"

// The makeup step screen.
class MakeUpView : public MivoBaseView {
 public:
  // Captures the painted face into the game state, so that later screens show it.
  virtual void onSaveFace();
};
