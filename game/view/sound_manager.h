#pragma once

#include "game/state/process_singletons.h"

#include <string>

// The game's gate to the audio engine. Stand-in: only the one-shot effect that the base view
// needs; the music, the sound switch and the looping effects replace this with the sound
// manager's own work.
class MivoSoundManager {
 public:
  static MivoSoundManager* getInstance();

  // Plays `file` once (pitch 1, pan 0, gain 1).
  void onPlayEffect(const std::string& file);

 private:
  MivoSoundManager() = default;
  friend MivoSoundManager* processSingleton<MivoSoundManager>();
};
