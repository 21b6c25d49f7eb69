#pragma once

#include "engine/scene/scene.h"

namespace host {

// What the host shows until the game exists: a stage backdrop, spinning sprites (one mirrored),
// labels in Latin and Chinese, a particle burst every two seconds and a streak circling the
// stage. A tap bursts particles under the finger; a drag pulls the streak along.
engine::Scene* createDemoScene();

}  // namespace host
