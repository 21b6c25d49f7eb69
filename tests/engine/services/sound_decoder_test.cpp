// SPDX-License-Identifier: MIT
#include "engine/services/audio/sdl/sound_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/services/file_utils.h"
#include "engine/support/temp_folder.h"
#include "engine/support/wav_file.h"

namespace engine {
namespace {

using Samples = std::vector<int16_t>;

// Carries bytes and length separately, so zero bytes inside the data reach the decoder. The tests
// read a null result as a refusal, with the reason in error.
std::shared_ptr<const Sound> decode(const std::string& bytes, std::string* error) {
  return decodeSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

// A file that cannot be opened gives an empty string, so a missing input shows up as a failed
// decode.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kSounds = std::string(ENCORE_CONTENT_DIR) + "/sound";

TEST(SoundDecoder, DecodesAWavAtTheMixingRateSampleForSample) {
  // Includes both ends of the 16-bit range, so any scaling, clipping or filtering on the way
  // through would break the exact comparison below.
  const Samples samples = {0, 1000, -1000, 32767, -32768, 7};
  std::string error;
  auto sound = decode(testing::wavFile(samples, 1, Mixer::kRate), &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(sound->samples, samples);
}

TEST(SoundDecoder, ConvertsAWavAtAnotherRateAndKeepsItStereo) {
  Samples samples;
  // Each channel holds one constant value, which resampling should leave nearly unchanged. 4410
  // frames at 44100 Hz last 0.1 s, hence the 2205 frames expected at the mixing rate.
  for (int i = 0; i < 4410; ++i) samples.insert(samples.end(), {1000, -1000});
  std::string error;
  auto sound = decode(testing::wavFile(samples, 2, 44100), &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->channels, 2);
  EXPECT_NEAR(double(sound->frames()), 2205.0, 10.0);
  // Samples are interleaved, and halving before doubling gives an even index, which is a left
  // sample: 2205 frames give 2204, with its right partner at 2205. The middle also stays clear of
  // edge effects from the resampler.
  const size_t middle = sound->frames() / 2 * 2;
  EXPECT_NEAR(sound->samples[middle], 1000, 20);
  EXPECT_NEAR(sound->samples[middle + 1], -1000, 20);
}

// The decoder's fuzz seed: a tenth of a second of stereo at 44,100 Hz, as lame wrote it.
TEST(SoundDecoder, ResamplesAnMp3AtAnotherRateAndKeepsItStereo) {
  std::string error;
  auto sound = decode(
      fileBytes(std::string(ENCORE_SOURCE_DIR) + "/fuzz/corpus/sound_decode_fuzz/stereo_44100.mp3"),
      &error);
  ASSERT_TRUE(sound) << error;
  EXPECT_EQ(sound->channels, 2);
  EXPECT_NEAR(double(sound->frames()), 2205.0, 10.0);
}

// The game's sounds are MP3 files of the generated content tree: 22,050 Hz mono.
TEST(SoundDecoder, DecodesEveryOneOfTheGamesMp3Sounds) {
  int decoded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSounds)) {
    if (entry.path().extension() != ".mp3") continue;
    SCOPED_TRACE(entry.path().string());
    std::string error;
    auto sound = decode(fileBytes(entry.path().string()), &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->channels, 1);
    EXPECT_GT(sound->frames(), size_t(Mixer::kRate / 100));
    // Silence of the right length would pass the checks above.
    EXPECT_TRUE(std::any_of(sound->samples.begin(), sound->samples.end(),
                            [](int16_t sample) { return sample != 0; }));
    ++decoded;
  }
  // Without a minimum, a folder holding no MP3 files would pass with nothing checked.
  EXPECT_GE(decoded, 20);
}

TEST(SoundDecoder, StreamsMusicAsItDecodesWholeAndGoesBackToItsStart) {
  const std::string path = kSounds + "/bg.mp3";
  std::string error;
  auto whole = decode(fileBytes(path), &error);
  ASSERT_TRUE(whole) << error;
  auto stream = openMusicStream(path, &error);
  ASSERT_TRUE(stream) << error;
  ASSERT_EQ(stream->channels(), 1);

  // The last read may be short, so only the got samples are appended. With one channel, 1000
  // frames fit the block exactly.
  Samples streamed, block(1000);
  while (int got = stream->read(block.data(), 1000)) {
    streamed.insert(streamed.end(), block.begin(), block.begin() + got);
  }
  EXPECT_EQ(streamed, whole->samples);
  // The end is lasting: reading again still gives 0 until the rewind.
  EXPECT_EQ(stream->read(block.data(), 1000), 0);
  ASSERT_TRUE(stream->rewind());
  ASSERT_EQ(stream->read(block.data(), 1000), 1000);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), whole->samples.begin()));
}

TEST(SoundDecoder, MusicThatIsAWavPlaysFromMemory) {
  testing::TempFolder folder;
  folder.write("tune.wav", testing::wavFile({1, 2, 3}, 1, Mixer::kRate));
  std::string error;
  auto stream = openMusicStream(folder / "tune.wav", &error);
  ASSERT_TRUE(stream) << error;
  Samples out(4);
  // Asking for 4 when 3 remain gives a short read, and the last element keeps the zero it was
  // created with.
  EXPECT_EQ(stream->read(out.data(), 4), 3);
  EXPECT_EQ(out, (Samples{1, 2, 3, 0}));
}

TEST(SoundDecoder, RefusesWhatIsNotASound) {
  const std::string click = fileBytes(kSounds + "/click_btn.mp3");
  std::string claimsFourGigabytes = testing::wavFile({1, 2, 3}, 1, Mixer::kRate);
  // Bytes 40 to 43 now claim 4294967295 bytes of samples, while only 6 follow.
  claimsFourGigabytes.replace(40, 4, "\xFF\xFF\xFF\xFF");  // the data chunk's size
  // Texts with zero bytes are built with an explicit length, since a plain literal would end at
  // the first zero: the lone WAV header would shrink from 16 bytes to 5.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, this is not a sound at all"},
      {"a WAV header alone", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
      {"a WAV without samples", testing::wavFile({}, 1, Mixer::kRate)},
      {"a WAV of 3 channels at 0 Hz", testing::wavFile({1, 2, 3}, 3, 0)},
      {"a WAV whose samples run past its end", claimsFourGigabytes},
      {"an ID3 tag then junk", std::string("ID3\x03\0\0\0\0\0\x05", 10) + std::string(500, 'x')},
      {"frame sync bits then zeros", std::string("\xFF\xFB", 2) + std::string(2000, '\0')},
      {"an MP3 cut in its first frame", click.substr(0, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so a message from an earlier refusal cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(decode(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }

  testing::TempFolder folder;
  folder.write("notes.txt", "not music");
  // One path exists but holds no sound, the other does not exist; both must give null and a
  // reason.
  for (const std::string& path : {folder / "notes.txt", folder / "missing.mp3"}) {
    std::string error;
    EXPECT_FALSE(openMusicStream(path, &error)) << path;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine
