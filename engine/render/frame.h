// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/color.h"

namespace engine {

class Renderer;

// Attaches `renderer` to the runtime so that every step draws the running scene as one frame:
// the window (getWinSize points) cleared to `clear`, the scene, then the frame is shown.
// Null detaches. Runtime::reset() detaches as well.
void attachRenderer(Renderer* renderer, Color4B clear = {0, 0, 0, 255});

}  // namespace engine
