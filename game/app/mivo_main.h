// SPDX-License-Identifier: MIT
#pragma once

#include "game/state/process_singletons.h"

// The game's entry object: builds the one root scene that lives for the whole run.
class MivoMain {
 public:
  // Search paths, root scene and its five layers, saved state, banner placeholders.
  void onRun();
  // Appends the folders every content name is also looked up in: "common", "sound", "particle".
  static void addSearchPaths();

 private:
  MivoMain() = default;
  friend MivoMain* processSingleton<MivoMain>();
};
