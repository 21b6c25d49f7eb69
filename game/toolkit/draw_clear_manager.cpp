// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_clear_manager.h"

void MivoDrawClearManager::drawClearData() {
  paintDrawRects(DRAW_CLEAR);
}

// The default rect has isRound false, so it asks for no circle limit.
void MivoDrawClearManager::onDrawClearImage(int x, int y) {
  paintCanvasPixel(DRAW_CLEAR, DrawRect{}, x, y);
}
