// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/move_tool_view.h"

// The dress-up category bar along the bottom: eight category buttons on two pages. Its buttons
// are only tapped, never dragged.
class DressUpToolView : public MoveToolView {
 public:
  static DressUpToolView* create();

  void onRun() override;
  // A category button was tapped: the wardrobe list shows that category; the shoes also slide
  // the bar away so that the feet can be seen, the list staying open.
  void onToolClick(engine::Touch* touch) override;
};
