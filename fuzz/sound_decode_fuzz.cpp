// SPDX-License-Identifier: MIT
// Decodes arbitrary bytes as a sound file, as the desktop audio backend does with each effect:
// MP3 through libmpg123, WAV through SDL. A decoded sound is mono or stereo, whole frames, not
// empty and within the length limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/services/audio/sdl/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto sound = engine::decodeSound(data, size, &error);
  if (!sound) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const size_t channels = size_t(sound->channels);
  if (channels != 1 && channels != 2) __builtin_trap();
  if (sound->samples.empty() || sound->samples.size() % channels != 0) __builtin_trap();
  if (sound->frames() > size_t(engine::kMostSoundSeconds) * engine::Mixer::kRate) __builtin_trap();
  return 0;
}
