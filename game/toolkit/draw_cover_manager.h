// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/draw_clear_manager.h"

// The cover rule: a blend toward the source weighted by the distance to the stamp centre.
class MivoDrawCoverManager : public MivoDrawClearManager {
 public:
  // One drawing pass over drawRects with the cover rule.
  void drawCoverData();
  // The cover rule on node-space pixel (x, y), weighted by the distance to the centre of `rect`.
  void onDrawCoverImage(const DrawRect& rect, int x, int y);
};
