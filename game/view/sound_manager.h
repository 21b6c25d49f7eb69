// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/state/process_singletons.h"

// A looping sound effect that is still playing: its file name and the audio engine's id.
struct LOOPEFFECT {
  // A copy of the caller's text, so a caller may pass any string, not only constants.
  std::string name;
  uint32_t id = 0;
};

// The game's single gate to the audio engine: the looping background music, one-shot effects,
// looping effects stopped by name, and the global sound switch of the music buttons. The switch
// is not stored: every launch starts with sound on. Main thread only.
class MivoSoundManager {
 public:
  static MivoSoundManager* getInstance();

  // Starts `file` as looping music; with sound off it is stopped again at once (not paused), so
  // it stays silent until the next call, even when sound comes back on.
  void onPlayBgSound(const std::string& file);
  void onPreloaderBgSound(const std::string& file);
  // Switches sound off: stops every effect, forgets the loop effects, pauses the music.
  void onStopSound();
  // Switches sound on and resumes the music.
  void onPlaySound();
  // Plays `file` once while sound is on.
  void onPlayEffect(const std::string& file);
  void onPreloadEffect(const std::string& file);
  // Stops every effect, looping ones too; the loop-effect list is left as it is.
  void onStopAllEffect();
  // Starts `file` looping and remembers it, while sound is on.
  void onPlayLoopEffect(const std::string& file);
  // Stops the first remembered loop of `file`, if there is one.
  void onStopLoopEffect(const std::string& file);
  // Holds the music (paused) while a screen's own song plays, so the two never sound together.
  void onHoldBgSound();
  // Lets held music go on, unless sound is off (then it stays paused until switched on).
  void onReleaseBgSound();

  bool getIsSoundOn() const { return soundOn; }
  const std::vector<LOOPEFFECT>& getLoopEffects() const { return loopEffects; }

 private:
  MivoSoundManager() = default;
  friend MivoSoundManager* processSingleton<MivoSoundManager>();

  bool soundOn = true;
  bool bgHeld = false;
  std::vector<LOOPEFFECT> loopEffects;
};
