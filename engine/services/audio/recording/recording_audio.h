// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/audio.h"

namespace engine {

// An audio backend that plays nothing and remembers every call and the resulting state, for
// tests and for machines without an audio device. Effects never end on their own (there is no
// clock here); finishEffect ends one as if it had played out.
class RecordingAudio : public Audio {
 public:
  struct Call {
    std::string operation;  // the Audio method's name, e.g. "playEffect"
    std::string file;
    EffectId id = 0;
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
  };
  struct Effect {
    std::string file;
    bool loop = false;
    bool paused = false;
  };

  void playMusic(const std::string& file, bool loop = true) override;
  void stopMusic(bool releaseData = false) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void preloadMusic(const std::string& file) override;
  bool isMusicPlaying() const override { return !musicFile_.empty(); }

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

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // How many calls of `operation` there were, only those naming `file` when it is given.
  int count(const std::string& operation, const std::string& file = {}) const;

  // The started track, empty while none plays.
  const std::string& musicFile() const { return musicFile_; }
  bool isMusicPaused() const { return musicPaused_; }
  // Effects started and not stopped or finished, by id.
  const std::map<EffectId, Effect>& playingEffects() const { return effects_; }
  void finishEffect(EffectId id) { effects_.erase(id); }
  bool isPreloaded(const std::string& file) const { return preloaded_.count(file) != 0; }
  bool isOutputPaused() const { return outputPaused_; }
  float outputGain() const { return outputGain_; }

 private:
  void record(const std::string& operation, const std::string& file = {}, EffectId id = 0);
  void checkExists(const std::string& file);

  std::vector<Call> calls_;
  std::string musicFile_;
  bool musicPaused_ = false;
  bool outputPaused_ = false;
  float outputGain_ = 1.0f;
  std::map<EffectId, Effect> effects_;
  std::set<std::string> preloaded_;
  std::set<std::string> reportedMissing_;
  EffectId nextId_ = 1;
};

}  // namespace engine
