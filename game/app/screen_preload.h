// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

#include "game/app/current_scene.h"

// Starts decoding, on worker threads, what the screen of `scene` loads first: the pictures of
// its layout files, the few it creates itself and those named from the game state (the look,
// the dialog the map opens), and the sounds it starts with; and parses its layout files. The screen
// switch calls it once the caches are purged, so the decoding runs while the loading view covers
// the switch, and the build then finds everything decoded. A screen not listed preloads nothing.
void preloadScreen(CURRENTSCENE scene);

// Starts decoding the pictures of the first screens of a launch (the consent screen until the
// player has agreed, and the logo), of the persistent buttons and of the loading view (kept
// through every purge), so that the decoding runs while the platform opens the rendering
// surface.
void preloadLaunch(bool consentGiven);

// While it lives, notes the pictures the build of `scene`'s screen still decodes itself, and
// logs them in one line when it ends (each is a stall of the frame that reveals the screen);
// the next switch to that screen decodes them ahead with the rest.
class ScreenBuildRecorder {
 public:
  explicit ScreenBuildRecorder(CURRENTSCENE scene);
  ~ScreenBuildRecorder();
  ScreenBuildRecorder(const ScreenBuildRecorder&) = delete;
  ScreenBuildRecorder& operator=(const ScreenBuildRecorder&) = delete;

 private:
  CURRENTSCENE scene_;
  size_t decoded_ = 0;
  std::string first_;
};
