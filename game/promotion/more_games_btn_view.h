// SPDX-License-Identifier: MIT
#pragma once

#include "game/promotion/more_games_view.h"

// The small more-games button that hangs below the settings column of the button layer; like
// the home screen's button without the bubble cluster.
class MoreGamesBtnView : public MoreGamesView {
 public:
  static MoreGamesBtnView* create();

  void onRun() override;
};
