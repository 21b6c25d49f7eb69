// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/draw_image_manager.h"

// The clear rule: every visit moves a canvas pixel 40 % of the way toward the source.
class MivoDrawClearManager : public MivoDrawImageManager {
 public:
  // One drawing pass over drawRects with the clear rule.
  void drawClearData();
  // The clear rule on node-space pixel (x, y) of the canvas.
  void onDrawClearImage(int x, int y);
};
