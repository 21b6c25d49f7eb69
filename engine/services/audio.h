// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Background music (one track at a time) and sound effects. Files are names resolved through
// FileUtils. Effects are told apart by the id their play call returns; 0 is never a valid id
// and is what a play that could not start answers. Main thread only.
class Audio {
 public:
  using EffectId = uint32_t;

  // The backend the host or a test chose; a recording backend until one is chosen.
  static Audio& instance();
  // Replaces the backend (the old one is destroyed); null restores a fresh recording backend.
  static void setInstance(std::unique_ptr<Audio> backend);
  // The desktop backend (our mixer on SDL's audio device), or a recording backend with one log
  // line when no audio device opens.
  static std::unique_ptr<Audio> createDesktop();

  virtual ~Audio() = default;

  // Starts `file` as the music, replacing the current track.
  virtual void playMusic(const std::string& file, bool loop = true) = 0;
  // Stops the music; its decoded data stays loaded unless `releaseData`.
  virtual void stopMusic(bool releaseData = false) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void preloadMusic(const std::string& file) = 0;
  // True while a track is started and not stopped; a paused track still counts as playing.
  virtual bool isMusicPlaying() const = 0;

  // Plays `file` once, or over and over when `loop`. Pitch 1 is the recorded speed, pan runs
  // from -1 (left) to 1 (right), gain from 0 (silent) to 1 (full).
  virtual EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                              float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(EffectId id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // Decodes an effect ahead of its first play; a backend may do it on a thread of its own, so
  // that a screen can name its sounds while it is still covered. A play of the effect before
  // the decode is done waits for it.
  virtual void preloadEffect(const std::string& file) = 0;
  // Drops a preloaded effect's data; effects playing it are stopped first.
  virtual void unloadEffect(const std::string& file) = 0;

  // Silences everything while the window is away, whatever the game has paused or plays;
  // resuming brings back exactly what was sounding, the game's own pauses untouched.
  virtual void pauseOutput() = 0;
  virtual void resumeOutput() = 0;
  // A gain (0 to 1) over everything, for sounding quieter while another window is in front.
  virtual void setOutputGain(float gain) = 0;
};

}  // namespace engine
