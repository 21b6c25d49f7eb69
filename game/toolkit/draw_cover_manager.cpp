// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_cover_manager.h"

void MivoDrawCoverManager::drawCoverData() {
  paintDrawRects(DRAW_COVER);
}

// Takes the real stamp, unlike the copy and clear versions, because its centre sets the blend
// weight.
void MivoDrawCoverManager::onDrawCoverImage(const DrawRect& rect, int x, int y) {
  paintCanvasPixel(DRAW_COVER, rect, x, y);
}
