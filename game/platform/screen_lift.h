// SPDX-License-Identifier: MIT
#pragma once

// Moves the main and background layers to `y` above the bottom edge (the banner's height, or
// 0) in a short eased slide instead of a jump. While a finger is on the screen the layers hold
// still, so a touch never lands somewhere else than where it was aimed; the slide goes on when
// the last finger is lifted. A new height takes over from wherever the layers are.
void liftScreenLayers(float y);

// How long an uninterrupted slide takes, in seconds.
constexpr float kScreenLiftTime = 0.3f;
