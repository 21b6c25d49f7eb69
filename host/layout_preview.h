// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "host/options.h"

namespace engine {
class Scene;
}

namespace host {

// A scene that shows layout files alone (--show-layout): each one loaded, scaled and placed by
// the game's own rules for the 680 x 1024 design, its timeline playing in a loop from frame 0,
// later files drawn over earlier ones (a screen's background, then its foreground).
engine::Scene* createLayoutPreviewScene(const std::vector<ShownLayout>& layouts);

}  // namespace host
