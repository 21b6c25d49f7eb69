// SPDX-License-Identifier: MIT
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Takes the smaller axis ratio as the scale and floors the centred margins: 100 x 100 on 301 x 200
// gives scale 2, left 50, top 0. Empty sizes keep the defaults.
Letterbox Letterbox::fit(Size view, Size output) {
  Letterbox box;
  box.view = view;
  if (view.width <= 0 || view.height <= 0 || output.width <= 0 || output.height <= 0) return box;
  box.scale = std::min(output.width / view.width, output.height / view.height);
  box.left = std::floor((output.width - view.width * box.scale) / 2);
  box.top = std::floor((output.height - view.height * box.scale) / 2);
  return box;
}

}  // namespace engine
