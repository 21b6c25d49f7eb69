// SPDX-License-Identifier: MIT
#pragma once

#include "game/app/current_scene.h"

// Keeps what the screen `scene` changed of her look: the makeup screen's face is captured for
// the later screens, and the screens that make choices (makeup, dress-up, guitar, microphone)
// write the kept look. Called as the screen is left and when the game goes to the background.
void keepLookOfScreen(CURRENTSCENE scene);
