#pragma once

#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

// Plays through SDL2_mixer on the default audio device. SDL_mixer cannot change an effect's
// pitch: effects always play at their recorded speed (a pitch other than 1 is logged once).
class SdlMixerAudio : public Audio {
 public:
  // Opens the audio device; null (with the reason in `error`) when none opens.
  static std::unique_ptr<SdlMixerAudio> open(std::string* error = nullptr);
  ~SdlMixerAudio() override;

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

  // True while the effect with this id is sounding (or paused).
  bool isEffectPlaying(EffectId id) const;

 private:
  struct State;
  explicit SdlMixerAudio(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
