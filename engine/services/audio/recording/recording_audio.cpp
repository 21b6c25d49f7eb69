// SPDX-License-Identifier: MIT
#include "engine/services/audio/recording/recording_audio.h"

#include "engine/base/log.h"
#include "engine/services/file_utils.h"

namespace engine {

// Stands in for a real audio backend by keeping a list of calls and a model of what would be
// sounding. Each playback or output method appends a Call through record and updates the music,
// effect, preload or output state; those with extra arguments then fill them in on the newest
// entry. Effects stay in the map until they are stopped, unloaded or finished by hand.
void RecordingAudio::record(const std::string& operation, const std::string& file, EffectId id) {
  Call call;
  call.operation = operation;
  call.file = file;
  call.id = id;
  calls_.push_back(std::move(call));
}

// The game's sounds are content like any other: a missing one is reported, once per name.
void RecordingAudio::checkExists(const std::string& file) {
  // A name enters the set only when its file is missing, and insert reports false for a repeat,
  // which keeps the log to one line.
  if (FileUtils::instance().isFileExist(file) || !reportedMissing_.insert(file).second) return;
  log("audio: sound file %s not found", file.c_str());
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
  checkExists(file);
  record("playMusic", file);
  // calls_.back() is the entry record has just added, so nothing may be recorded in between.
  calls_.back().loop = loop;
  musicFile_ = file;
  musicPaused_ = false;
}

void RecordingAudio::stopMusic(bool releaseData) {
  // Recorded and released before the name is cleared, as both steps need it.
  record("stopMusic", musicFile_);
  if (releaseData) preloaded_.erase(musicFile_);
  musicFile_.clear();
  musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
  record("pauseMusic", musicFile_);
  // Without a track there is nothing to pause, so the flag stays false.
  musicPaused_ = !musicFile_.empty();
}

void RecordingAudio::resumeMusic() {
  record("resumeMusic", musicFile_);
  musicPaused_ = false;
}

void RecordingAudio::preloadMusic(const std::string& file) {
  checkExists(file);
  record("preloadMusic", file);
  preloaded_.insert(file);
}

Audio::EffectId RecordingAudio::playEffect(const std::string& file, bool loop, float pitch,
                                           float pan, float gain) {
  checkExists(file);
  // Ids count up from 1, which leaves 0 free as the invalid id.
  EffectId id = nextId_++;
  record("playEffect", file, id);
  Call& call = calls_.back();
  call.loop = loop;
  call.pitch = pitch;
  call.pan = pan;
  call.gain = gain;
  effects_[id] = Effect{file, loop, false};
  return id;
}

void RecordingAudio::stopEffect(EffectId id) {
  auto found = effects_.find(id);
  // An unknown id is still recorded, with an empty file name.
  record("stopEffect", found == effects_.end() ? std::string() : found->second.file, id);
  if (found != effects_.end()) effects_.erase(found);
}

void RecordingAudio::stopAllEffects() {
  record("stopAllEffects");
  effects_.clear();
}

void RecordingAudio::pauseAllEffects() {
  record("pauseAllEffects");
  // Marks only effects already started; one played afterwards begins unpaused.
  for (auto& [id, effect] : effects_) effect.paused = true;
}

void RecordingAudio::resumeAllEffects() {
  record("resumeAllEffects");
  for (auto& [id, effect] : effects_) effect.paused = false;
}

void RecordingAudio::preloadEffect(const std::string& file) {
  checkExists(file);
  record("preloadEffect", file);
  preloaded_.insert(file);
}

void RecordingAudio::unloadEffect(const std::string& file) {
  record("unloadEffect", file);
  preloaded_.erase(file);
  // Removes every playing instance of the file, whatever its id.
  std::erase_if(effects_, [&](const auto& entry) { return entry.second.file == file; });
}

int RecordingAudio::count(const std::string& operation, const std::string& file) const {
  int n = 0;
  for (const auto& call : calls_) {
    // The condition adds 1 or 0; an empty `file` matches calls for any file.
    n += call.operation == operation && (file.empty() || call.file == file);
  }
  return n;
}

void RecordingAudio::pauseOutput() {
  record("pauseOutput");
  // Kept apart from the music and effect pause flags, so resuming output leaves those as they
  // were.
  outputPaused_ = true;
}

void RecordingAudio::resumeOutput() {
  record("resumeOutput");
  outputPaused_ = false;
}

void RecordingAudio::setOutputGain(float gain) {
  record("setOutputGain");
  // The gain goes into the Call as well, so the history shows each value set.
  calls_.back().gain = gain;
  outputGain_ = gain;
}

}  // namespace engine
