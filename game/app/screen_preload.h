// SPDX-License-Identifier: MIT
#pragma once

#include "game/app/current_scene.h"

// Starts decoding, on worker threads, the pictures the screen of `scene` loads first: those of
// its layout files and the few it creates itself. The screen switch calls it once the caches
// are purged, so the decoding runs while the loading view covers the switch, and the build
// then finds the pictures cached. A screen not listed preloads nothing.
void preloadScreenPictures(CURRENTSCENE scene);

// Starts decoding the pictures of the first screen of a launch (the consent screen until the
// player has agreed, else the logo) and of the persistent buttons, so that the decoding runs
// while the platform opens the rendering surface.
void preloadLaunchPictures(bool consentGiven);

// While it lives, notes the pictures the build of `scene`'s screen still decodes itself; the
// next switch to that screen decodes them ahead with the rest.
class ScreenBuildRecorder {
 public:
  explicit ScreenBuildRecorder(CURRENTSCENE scene);
  ~ScreenBuildRecorder();
  ScreenBuildRecorder(const ScreenBuildRecorder&) = delete;
  ScreenBuildRecorder& operator=(const ScreenBuildRecorder&) = delete;

 private:
  CURRENTSCENE scene_;
};
