// SPDX-License-Identifier: MIT
#pragma once

#include "game/state/process_singletons.h"

// Keeps the player's look across runs in the data folder, beside the settings: every choice
// ("look.json", game/state/look_file.h), the captured face ("look_face.png") and the paint of
// the makeup face ("look_paint_<part>.png"). Each file is written whole under a fresh
// temporary name and renamed over the old one, the pictures before "look.json", so the file
// never names a picture that was not written.
class MivoLookKeeper {
 public:
  static MivoLookKeeper* getInstance();

  // At launch: puts the kept look into the game state, the face into SaveFace and the paint
  // into the painting engine's canvases. A missing or broken look (any file of it) leaves the
  // default look and logs one line that says why.
  void onReadLook();
  // Writes the look the game holds now; a failure is logged and the old look stays.
  void onWriteLook();

 private:
  MivoLookKeeper() = default;
  friend MivoLookKeeper* processSingleton<MivoLookKeeper>();
};
