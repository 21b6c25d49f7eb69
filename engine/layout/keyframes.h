// SPDX-License-Identifier: MIT
#pragma once

#include "engine/layout/layout_document.h"

namespace engine::layout {

// The value of a track at a frame (fractions allowed). Before the first key the first key's
// value holds, after the last key the last one's. Between two keys positions, scales, rotations
// and opacities move linearly unless the earlier key steps; visibility and pictures always step.
KeyValue sampleTrack(const Track& track, double frame);

}  // namespace engine::layout
