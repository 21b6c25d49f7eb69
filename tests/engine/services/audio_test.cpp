/*
 * Checks two audio backends against the same kind of calls: one that records what was asked and
 * one that plays through SDL_mixer. The fixture writes short WAV files to a temporary folder and
 * points the FileUtils singleton at it, so sounds are named without their folder. Tests then
 * start, pause, stop and unload music and effects and read the state back. Both singletons are
 * reset after each test so that a chosen backend or search path does not leak into the next.
 */
#include "engine/services/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/audio/sdl_mixer/sdl_mixer_audio.h"
#include "engine/services/file_utils.h"
#include "engine/support/temp_folder.h"

namespace engine {
namespace {

// A mono 16-bit WAV of `seconds` of a quiet square wave.
std::string wav(float seconds) {
  const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds);
  std::string out;
  // Appends the lowest byte first, the order a RIFF file uses: put(16, 4) adds 10 00 00 00 in
  // hexadecimal.
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  out += "RIFF";
  // The size field leaves out the 8 bytes before its own end: 36 bytes of remaining header plus
  // two per sample.
  put(36 + samples * 2, 4);
  out += "WAVEfmt ";
  // In order: format block size, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out += "data";
  put(samples * 2, 4);
  // The level flips every 50 samples between 1024 and -1024, as 0xFC00 read as a signed 16-bit
  // value.
  for (uint32_t i = 0; i < samples; ++i) put((i / 50) % 2 ? 0x0400 : 0xFC00, 2);
  return out;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops paths and remembered names left by an earlier test before the new root is set.
    FileUtils::resetInstance();
    content.write("sound/bg.wav", wav(0.5f));
    content.write("sound/click_btn.wav", wav(0.5f));
    content.write("sound/water.wav", wav(0.5f));
    FileUtils::instance().setContentRoot(content.path());
    FileUtils::instance().addSearchPath("sound");
  }
  void TearDown() override {
    Audio::setInstance(nullptr);
    FileUtils::resetInstance();
  }
  testing::TempFolder content;
};

TEST_F(AudioTest, RecordingTracksMusicState) {
  RecordingAudio audio;
  audio.preloadMusic("bg.wav");
  audio.playMusic("bg.wav");
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  EXPECT_TRUE(audio.isMusicPaused());
  // Paused music still counts as playing; only the paused flag tells the two apart.
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_FALSE(audio.isMusicPaused());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_TRUE(audio.isPreloaded("bg.wav"));  // stopping keeps the data unless asked
  audio.playMusic("bg.wav");
  audio.stopMusic(true);
  EXPECT_FALSE(audio.isPreloaded("bg.wav"));
  EXPECT_EQ(audio.count("playMusic", "bg.wav"), 2);
  // Call 0 was the preload, so call 1 is the first playMusic, which loops by default.
  EXPECT_TRUE(audio.calls()[1].loop);
}

TEST_F(AudioTest, RecordingEffectsHaveTheirOwnIdsAndStopOneByOne) {
  RecordingAudio audio;
  Audio::EffectId loopA = audio.playEffect("water.wav", true);
  Audio::EffectId loopB = audio.playEffect("water.wav", true);
  Audio::EffectId once = audio.playEffect("click_btn.wav", false, 1.0f, -0.5f, 0.25f);
  EXPECT_NE(loopA, 0u);
  EXPECT_NE(loopA, loopB);
  EXPECT_NE(loopB, once);
  EXPECT_EQ(audio.calls().back().pan, -0.5f);
  EXPECT_EQ(audio.calls().back().gain, 0.25f);

  audio.stopEffect(loopA);
  EXPECT_EQ(audio.playingEffects().count(loopA), 0u);
  EXPECT_EQ(audio.playingEffects().count(loopB), 1u);
  audio.stopEffect(loopA);  // stopping twice, or an unknown id, does nothing
  audio.stopEffect(999);

  audio.pauseAllEffects();
  EXPECT_TRUE(audio.playingEffects().at(loopB).paused);
  audio.resumeAllEffects();
  // A recorded effect does not end by itself: once was started without looping and is still
  // listed.
  EXPECT_FALSE(audio.playingEffects().at(once).paused);

  audio.unloadEffect("click_btn.wav");
  EXPECT_EQ(audio.playingEffects().count(once), 0u);
  audio.stopAllEffects();
  EXPECT_TRUE(audio.playingEffects().empty());
  EXPECT_EQ(audio.count("playEffect", "water.wav"), 2);
}

TEST_F(AudioTest, MissingSoundIsLoggedOncePerName) {
  LogCapture log;
  RecordingAudio audio;
  audio.playEffect("nope.mp3");
  audio.playEffect("nope.mp3");
  audio.preloadEffect("click_btn.wav");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("nope.mp3"), 1);
}

TEST_F(AudioTest, InstanceIsARecordingUntilTheHostChooses) {
  EXPECT_NE(dynamic_cast<RecordingAudio*>(&Audio::instance()), nullptr);
  auto chosen = std::make_unique<RecordingAudio>();
  // Kept only to compare addresses, since setInstance takes over the ownership.
  RecordingAudio* raw = chosen.get();
  Audio::setInstance(std::move(chosen));
  EXPECT_EQ(&Audio::instance(), raw);
  Audio::instance().playEffect("click_btn.wav");
  Audio::setInstance(nullptr);  // a fresh recording, without the call above
  auto* fresh = dynamic_cast<RecordingAudio*>(&Audio::instance());
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->calls().empty());
}

// SDL's dummy driver (set for every test) opens a device that consumes sound without a card.
TEST_F(AudioTest, SdlMixerPlaysAndStopsThroughTheDummyDevice) {
  std::string error;
  auto audio = SdlMixerAudio::open(&error);
  ASSERT_TRUE(audio) << error;

  Audio::EffectId a = audio->playEffect("water.wav", true);
  Audio::EffectId b = audio->playEffect("water.wav", true, 1.0f, 0.8f, 0.5f);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio->isEffectPlaying(a));
  // Both effects come from one file, so this shows that stopping goes by id and not by name.
  audio->stopEffect(a);
  EXPECT_FALSE(audio->isEffectPlaying(a));
  EXPECT_TRUE(audio->isEffectPlaying(b));
  audio->pauseAllEffects();
  EXPECT_TRUE(audio->isEffectPlaying(b));  // paused still counts
  audio->resumeAllEffects();
  audio->unloadEffect("water.wav");
  EXPECT_FALSE(audio->isEffectPlaying(b));

  // More effects at once than the first channel pool holds.
  std::vector<Audio::EffectId> many;
  // Looping keeps each effect on its channel, so the 40 really play together and the pool has to
  // grow.
  for (int i = 0; i < 40; ++i) many.push_back(audio->playEffect("click_btn.wav", true));
  EXPECT_EQ(std::count(many.begin(), many.end(), 0u), 0);
  audio->stopAllEffects();
  EXPECT_FALSE(audio->isEffectPlaying(many.back()));

  audio->playMusic("bg.wav");
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->pauseMusic();
  audio->resumeMusic();
  audio->stopMusic();
  EXPECT_FALSE(audio->isMusicPlaying());

  LogCapture log;
  // Id 0 stands for an effect that did not start.
  EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
  EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
  audio->playMusic("missing.mp3");
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_EQ(log.count("missing.wav"), 1);
  EXPECT_EQ(log.count("missing.mp3"), 1);
}

// The game's sounds are MP3 files of the generated content tree.
TEST_F(AudioTest, SdlMixerDecodesTheGamesMp3Sounds) {
  FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
  ASSERT_TRUE(FileUtils::instance().isFileExist("click_btn.mp3"));
  auto audio = SdlMixerAudio::open();
  ASSERT_TRUE(audio);
  LogCapture log;
  audio->playMusic("bg.mp3");
  EXPECT_TRUE(audio->isMusicPlaying());
  Audio::EffectId click = audio->playEffect("click_btn.mp3", true);
  EXPECT_NE(click, 0u);
  EXPECT_TRUE(audio->isEffectPlaying(click));
  // front() is evaluated only when the check fails, so it is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AudioTest, DesktopFallsBackToRecordingWhenNoDeviceOpens) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may overwrite the text getenv pointed to.
  std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  auto audio = Audio::createDesktop();
  // Restored before the checks; a variable that was unset is removed again, not left empty.
  if (previous)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(dynamic_cast<RecordingAudio*>(audio.get()), nullptr);
  EXPECT_EQ(log.count("no audio device"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
