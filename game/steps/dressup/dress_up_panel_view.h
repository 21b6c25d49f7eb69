// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The small dress-up panel that slides the category bar down out of the way ("close") and
// back up ("open"); it moves only the bar, never the wardrobe list.
class DressUpTool1View : public MivoBaseView {
 public:
  static DressUpTool1View* create();

  void onRun() override;
  // Claims a touch on "close" or "open".
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Brings the bar and the panel back to rest.
  void onOpen();
  // Slides the bar down by 140 (scaled) and the panel by half that; hides the list unless
  // `keepList`.
  void onClose(bool keepList);
};
