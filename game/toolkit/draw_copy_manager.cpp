// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_copy_manager.h"

// Needs drawRects filled beforehand; onDrawPass moves the queued stamps there first.
void MivoDrawCopyManager::drawCopyData() {
  paintDrawRects(DRAW_COPY);
}

void MivoDrawCopyManager::onDrawCopyImage(int x, int y) {
  paintCanvasPixel(DRAW_COPY, DrawRect{}, x, y);
}
