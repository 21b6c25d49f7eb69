// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/audio/sdl/mixer.h"

namespace engine {

// Sounds longer than this are refused rather than decoded: the bytes are a file's, not ours.
constexpr int kMostSoundSeconds = 600;
// Sound files larger than this are not read.
constexpr uint64_t kMostSoundFileBytes = 64u << 20;

// Decodes MP3 (libmpg123) or WAV (SDL) bytes whole into signed 16-bit samples at Mixer::kRate,
// mono or stereo as the file is (more channels are mixed down to two). Null, with the reason in
// `error`, for anything else, a broken file, one without samples or one over kMostSoundSeconds.
std::shared_ptr<const Sound> decodeSound(const uint8_t* bytes, size_t size, std::string* error);

// Reads the file `name` names through FileUtils and decodes it as decodeSound does; null, with
// the reason in `error`, when it is missing, unreadable or does not decode.
std::shared_ptr<const Sound> readSound(const std::string& name, std::string* error);

// The music file at `path` (a path, not a content name), ready to play from its start: an MP3
// is decoded a block at a time as it plays, a WAV decoded whole. Null, with the reason in
// `error`, when it is neither or its first frame does not decode.
std::unique_ptr<MusicStream> openMusicStream(const std::string& path, std::string* error);

}  // namespace engine
