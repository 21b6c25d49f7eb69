// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The screens of the game; the screen manager remembers the current one.
enum CURRENTSCENE : int32_t {
  SCENE_NONE = 0,
  SCENE_LOGO = 1,
  SCENE_HOME = 2,
  SCENE_MAP = 3,
  SCENE_MASK = 4,  // face care
  SCENE_MAKEUP = 5,
  SCENE_GUITAR = 6,
  SCENE_MICROPHONE = 7,
  SCENE_DRESSUP = 8,
  SCENE_TROPHY = 9,
  SCENE_SHOW = 10,
};
