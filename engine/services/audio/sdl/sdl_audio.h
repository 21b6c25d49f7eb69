// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

// Plays through SDL's audio device: effects are decoded whole when first used and kept mono
// where the file is, music is decoded as it plays, and our own Mixer sums them in the device's
// callback.
class SdlAudio : public Audio {
 public:
  // Opens the default audio device; null (with the reason in `error`) when none opens.
  static std::unique_ptr<SdlAudio> open(std::string* error = nullptr);
  ~SdlAudio() override;

  void playMusic(const std::string& file, bool loop = true) override;
  void stopMusic(bool releaseData = false) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void preloadMusic(const std::string& file) override;
  bool isMusicPlaying() const override;

  EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(EffectId id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void preloadEffect(const std::string& file) override;
  void unloadEffect(const std::string& file) override;
  void pauseOutput() override;
  void resumeOutput() override;
  void setOutputGain(float gain) override;

  // True while the effect with this id is sounding (or paused).
  bool isEffectPlaying(EffectId id) const;

 private:
  struct State;
  explicit SdlAudio(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
