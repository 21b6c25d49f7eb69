#pragma once

#include "game/app/current_scene.h"

// Starts decoding, on worker threads, the pictures the screen of `scene` loads first: those of
// its layout files and the few it creates itself. The screen switch calls it once the caches
// are purged, so the decoding runs while the loading view covers the switch, and the build
// then finds the pictures cached. A screen not listed preloads nothing.
void preloadScreenPictures(CURRENTSCENE scene);
