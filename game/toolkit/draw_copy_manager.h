// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/draw_cover_manager.h"

// The copy rule: a canvas pixel becomes the source pixel.
class MivoDrawCopyManager : public MivoDrawCoverManager {
 public:
  // One drawing pass over drawRects with the copy rule.
  void drawCopyData();
  // The copy rule on node-space pixel (x, y) of the canvas.
  void onDrawCopyImage(int x, int y);
};
