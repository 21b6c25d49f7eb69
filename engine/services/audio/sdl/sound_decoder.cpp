// SPDX-License-Identifier: MIT
#include "engine/services/audio/sdl/sound_decoder.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/services/file_utils.h"

namespace engine {
namespace {

constexpr size_t kMostFrames = size_t(kMostSoundSeconds) * Mixer::kRate;
// Frames decoded per read while a whole sound is decoded.
constexpr int kReadFrames = 4096;

bool startsWith(const uint8_t* bytes, size_t size, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

bool isWav(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, 0, "RIFF") && startsWith(bytes, size, 8, "WAVE");
}

// An ID3 tag or an MPEG audio frame's sync bits. Without this check libmpg123 would hunt
// through any file for something that looks like a frame.
bool isMp3(const uint8_t* bytes, size_t size) {
  return startsWith(bytes, size, 0, "ID3") ||
         (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0);
}

struct Mpg123Deleter {
  void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};
using Mpg123 = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

// A decoder that answers signed 16-bit samples at the mixing rate (libmpg123 resamples other
// rates), with as many channels as the file has.
Mpg123 newDecoder(std::string* error) {
  int code = MPG123_OK;
  Mpg123 handle(mpg123_new(nullptr, &code));
  if (!handle) {
    *error = mpg123_plain_strerror(code);
    return nullptr;
  }
  // Quiet: a broken file is reported through `error`, not printed. No stream may change its
  // format halfway, so a Sound's channel count holds for all of it.
  mpg123_param2(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0.0);
  mpg123_format_none(handle.get());
  mpg123_format(handle.get(), Mixer::kRate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  return handle;
}

// The channel count of an opened stream, once its first frame has been read; 0 when it fails.
int channelsOf(mpg123_handle* handle, std::string* error) {
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
    *error = mpg123_strerror(handle);
    return 0;
  }
  if (rate != Mixer::kRate || encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2) {
    *error = "unexpected decoded format";
    return 0;
  }
  return channels;
}

// Up to `frames` frames; fewer only at the end of the stream or where it breaks off.
int readFrames(mpg123_handle* handle, int channels, int16_t* out, int frames) {
  const size_t frameBytes = size_t(channels) * sizeof(int16_t);
  const size_t wanted = size_t(frames) * frameBytes;
  auto* bytes = reinterpret_cast<unsigned char*>(out);
  size_t total = 0;
  while (total < wanted) {
    size_t done = 0;
    const int code = mpg123_read(handle, bytes + total, wanted - total, &done);
    total += done;
    if (code != MPG123_OK || done == 0) break;
  }
  return int(total / frameBytes);
}

// Reads bytes held in memory for libmpg123.
struct MemoryReader {
  const uint8_t* bytes;
  size_t size;
  size_t position = 0;

  static mpg123_ssize_t read(void* self, void* out, size_t count) {
    auto& reader = *static_cast<MemoryReader*>(self);
    count = std::min(count, reader.size - reader.position);
    std::memcpy(out, reader.bytes + reader.position, count);
    reader.position += count;
    return mpg123_ssize_t(count);
  }
  static off_t seek(void* self, off_t offset, int whence) {
    auto& reader = *static_cast<MemoryReader*>(self);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? off_t(reader.position)
                       : whence == SEEK_END ? off_t(reader.size)
                                            : -1;
    if (base < 0 || offset < -base || offset > off_t(reader.size) - base) return -1;
    reader.position = size_t(base + offset);
    return off_t(reader.position);
  }
};

std::shared_ptr<const Sound> decodeMp3(const uint8_t* bytes, size_t size, std::string* error) {
  Mpg123 handle = newDecoder(error);
  if (!handle) return nullptr;
  MemoryReader reader{bytes, size};
  if (mpg123_replace_reader_handle(handle.get(), MemoryReader::read, MemoryReader::seek, nullptr) !=
          MPG123_OK ||
      mpg123_open_handle(handle.get(), &reader) != MPG123_OK) {
    *error = mpg123_strerror(handle.get());
    return nullptr;
  }
  auto sound = std::make_shared<Sound>();
  sound->channels = channelsOf(handle.get(), error);
  if (!sound->channels) return nullptr;
  const size_t channels = size_t(sound->channels);
  size_t frames = 0;
  for (;;) {
    if (frames > kMostFrames) {
      *error = "longer than " + std::to_string(kMostSoundSeconds) + " seconds";
      return nullptr;
    }
    sound->samples.resize((frames + kReadFrames) * channels);
    const int got = readFrames(handle.get(), sound->channels,
                               sound->samples.data() + frames * channels, kReadFrames);
    frames += size_t(got);
    if (got < kReadFrames) break;
  }
  sound->samples.resize(frames * channels);
  sound->samples.shrink_to_fit();
  if (frames == 0) {
    const int code = mpg123_errcode(handle.get());
    *error = code == MPG123_OK ? "no audio in the file" : mpg123_plain_strerror(code);
    return nullptr;
  }
  return sound;
}

uint32_t littleEndian32(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

// SDL takes a chunk's stated size for the memory to read it into: one that claims more than
// the file holds could ask for gigabytes.
bool chunksFit(const uint8_t* bytes, size_t size) {
  for (size_t at = 12; at + 8 <= size;) {
    const uint64_t end = uint64_t(at) + 8 + littleEndian32(bytes + at + 4);
    if (end > size) return false;
    at = size_t(end + (end & 1));  // chunks start on even offsets
  }
  return true;
}

std::string sdlError() {
  const char* text = SDL_GetError();
  return text && *text ? text : "SDL could not convert it";
}

std::shared_ptr<const Sound> decodeWav(const uint8_t* bytes, size_t size, std::string* error) {
  if (size > size_t(INT32_MAX)) {
    *error = "file too large";
    return nullptr;
  }
  if (!chunksFit(bytes, size)) {
    *error = "a part of the WAV runs past the end of the file";
    return nullptr;
  }
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes, int(size)), 1, &format, &buffer, &length)) {
    *error = sdlError();
    return nullptr;
  }
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, SDL_FreeWAV);
  const int channels = format.channels == 1 ? 1 : 2;
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, format.format, format.channels, format.freq, AUDIO_S16SYS,
                        Uint8(channels), Mixer::kRate) < 0) {
    *error = sdlError();
    return nullptr;
  }
  // The conversion works in place in a buffer len_mult times the input: refuse what would
  // come out too long before taking that memory.
  const double mostBytes = double(kMostFrames) * channels * sizeof(int16_t);
  if (double(length) * convert.len_ratio > mostBytes ||
      double(length) * convert.len_mult > 4 * mostBytes) {
    *error = "longer than " + std::to_string(kMostSoundSeconds) + " seconds";
    return nullptr;
  }
  std::vector<Uint8> work(size_t(length) * size_t(convert.len_mult));
  std::copy_n(buffer, length, work.begin());
  owned.reset();
  convert.buf = work.data();
  convert.len = int(length);
  if (SDL_ConvertAudio(&convert) < 0) {
    *error = sdlError();
    return nullptr;
  }
  const size_t samples =
      size_t(convert.len_cvt) / sizeof(int16_t) / size_t(channels) * size_t(channels);
  if (samples == 0) {
    *error = "no audio in the file";
    return nullptr;
  }
  auto sound = std::make_shared<Sound>();
  sound->channels = channels;
  sound->samples.resize(samples);
  std::memcpy(sound->samples.data(), work.data(), samples * sizeof(int16_t));
  return sound;
}

// Music decoded a block at a time from an MP3 file; looping seeks back to the start.
class Mp3Stream : public MusicStream {
 public:
  Mp3Stream(Mpg123 handle, int channels) : handle_(std::move(handle)), channels_(channels) {}
  int channels() const override { return channels_; }
  int read(int16_t* out, int frames) override {
    return readFrames(handle_.get(), channels_, out, frames);
  }
  bool rewind() override { return mpg123_seek(handle_.get(), 0, SEEK_SET) >= 0; }

 private:
  Mpg123 handle_;
  int channels_;
};

}  // namespace

std::shared_ptr<const Sound> decodeSound(const uint8_t* bytes, size_t size, std::string* error) {
  if (isWav(bytes, size)) return decodeWav(bytes, size, error);
  if (isMp3(bytes, size)) return decodeMp3(bytes, size, error);
  *error = "not an MP3 or WAV file";
  return nullptr;
}

std::shared_ptr<const Sound> readSound(const std::string& name, std::string* error) {
  FileUtils::ReadResult file = FileUtils::instance().readFile(name, kMostSoundFileBytes);
  switch (file.status) {
    case FileUtils::ReadStatus::Ok:
      return decodeSound(file.bytes.data(), file.bytes.size(), error);
    case FileUtils::ReadStatus::Missing:
      *error = "file not found";
      break;
    case FileUtils::ReadStatus::TooLarge:
      *error = "file too large";
      break;
    case FileUtils::ReadStatus::Failed:
      *error = "cannot read the file";
      break;
  }
  return nullptr;
}

std::unique_ptr<MusicStream> openMusicStream(const std::string& path, std::string* error) {
  uint8_t head[12] = {};
  size_t headSize = 0;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    headSize = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
  } else {
    *error = "cannot open the file";
    return nullptr;
  }
  if (isWav(head, headSize)) {
    auto sound = readSound(path, error);
    if (!sound) return nullptr;
    return std::make_unique<SoundStream>(std::move(sound));
  }
  if (!isMp3(head, headSize)) {
    *error = "not an MP3 or WAV file";
    return nullptr;
  }
  Mpg123 handle = newDecoder(error);
  if (!handle) return nullptr;
  if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
    *error = mpg123_strerror(handle.get());
    return nullptr;
  }
  const int channels = channelsOf(handle.get(), error);
  if (!channels) return nullptr;
  return std::make_unique<Mp3Stream>(std::move(handle), channels);
}

}  // namespace engine
