// SPDX-License-Identifier: MIT
#include "engine/services/audio.h"

#include "engine/services/audio/recording/recording_audio.h"

namespace engine {
namespace {

// Holds the one audio backend in a function-local static, creating a recording one on first use if
// none was set.
std::unique_ptr<Audio>& current() {
  static std::unique_ptr<Audio> backend;
  return backend;
}

}  // namespace

Audio& Audio::instance() {
  if (!current()) current() = std::make_unique<RecordingAudio>();
  return *current();
}

void Audio::setInstance(std::unique_ptr<Audio> backend) {
  // The old backend is destroyed before a default one is built.
  current().reset();
  current() = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
}

}  // namespace engine
