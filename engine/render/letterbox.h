// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/geometry.h"

namespace engine {

// Where the game's screen of `view` points sits on an output of some pixels: as large as it
// fits at one scale for both axes, centred, the rest left as bars above and below or at the
// sides. Drawing and touches both go through it, so a touch lands where its pixel was drawn.
struct Letterbox {
  Size view;        // points
  float scale = 1;  // pixels a point
  // The screen's top-left corner, in whole pixels from the output's top-left corner: edges on
  // pixel boundaries keep the bars sharp.
  float left = 0, top = 0;

  static Letterbox fit(Size view, Size output);

  // A point (y up from the screen's bottom) to output pixels (y down from the top).
  Vec2 toPixels(Vec2 point) const {
    return {left + point.x * scale, top + (view.height - point.y) * scale};
  }
  // The inverse: output pixels to points.
  Vec2 toPoints(Vec2 pixel) const {
    return {(pixel.x - left) / scale, view.height - (pixel.y - top) / scale};
  }
  // Whether a point lies on the screen, not on a bar.
  bool shows(Vec2 point) const {
    return point.x >= 0 && point.y >= 0 && point.x <= view.width && point.y <= view.height;
  }
};

}  // namespace engine
