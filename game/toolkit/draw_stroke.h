// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "game/toolkit/draw_types.h"

// Stroke decoding: turns finger points (node space) into brush stamps. All arithmetic is in
// single-precision float, and every coordinate is truncated toward zero.

// Truncates toward zero; saturates at the int32 range and maps NaN to 0 instead of overflowing.
int32_t truncToInt(float value);

// The disc stamp of radius `radius` centred on `point`.
DrawRect makeDiscStamp(engine::Vec2 point, int radius);

// The bar stamp at `point`: 2r+1 wide and 2e+1 high when `horizontal`, else 2e+1 wide and 2r+1
// high, where e is 5 for the copy rule and 0 for the others.
DrawRect makeBarStamp(engine::Vec2 point, bool horizontal, int radius, DRAWTYPE drawType);

// Appends the bars that fill the gap from `last` to `point`, starting at `last` itself and laid
// across the direction of motion.
void appendStrokeBars(engine::Vec2 last, engine::Vec2 point, int radius, DRAWTYPE drawType,
                      std::vector<DrawRect>& out);

// Appends the stamps of one finger move from `last` to `point`: the disc at `point`, then, when
// `isAuto`, the bars from `last` toward it.
void appendMoveStamps(engine::Vec2 last, engine::Vec2 point, int radius, DRAWTYPE drawType,
                      bool isAuto, std::vector<DrawRect>& out);
