// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "game/state/look_file.h"
#include "game/state/process_singletons.h"

namespace engine {
struct DurableWrite;
}

// Keeps the player's look across runs in the data folder, beside the settings: every choice
// ("look.json", game/state/look_file.h), the captured face ("look_face.png") and the paint of
// the makeup face ("look_paint_<part>.png"). Each file is written whole under a fresh
// temporary name and renamed over the old one, the pictures before "look.json", so the file
// never names a picture that was not written. The files are written on the background
// writer's thread (engine::BackgroundWriter::shared()), so that leaving a step does not wait
// for the disk; "look.json" is handed over once the pictures' results are in.
class MivoLookKeeper {
 public:
  static MivoLookKeeper* getInstance();
  ~MivoLookKeeper() { waitForWrites(); }

  // At launch: puts the kept look into the game state, the face into SaveFace and the paint
  // into the painting engine's canvases. A missing or broken look (any file of it) leaves the
  // default look and logs one line that says why.
  void onReadLook();
  // Writes the look the game holds now; a failure is logged and the old look stays.
  void onWriteLook();
  // Waits until the look last written is on disk (or its failure logged): before the process
  // may end.
  void waitForWrites();

 private:
  MivoLookKeeper() = default;
  void pictureWritten(uint64_t look, const engine::DurableWrite& written);
  void writeRecord();

  // The look being written: its number (a newer write replaces it), its record (the pictures
  // named once written), and how many of its pictures are still to be written.
  uint64_t writing_ = 0;
  LookRecord record_;
  std::string dir_;
  int picturesLeft_ = 0;
  friend MivoLookKeeper* processSingleton<MivoLookKeeper>();
};
