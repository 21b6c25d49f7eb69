#pragma once

#include "game/view/base_view.h"

// The small more-games button that hangs below the settings column of the button layer.
class MoreGamesBtnView : public MivoBaseView {
 public:
  static MoreGamesBtnView* create();
};
