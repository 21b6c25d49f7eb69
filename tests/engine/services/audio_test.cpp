// SPDX-License-Identifier: MIT
#include "engine/services/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/log.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/audio/sdl/mixer.h"
#include "engine/services/audio/sdl/sdl_audio.h"
#include "engine/services/file_utils.h"
#include "engine/support/temp_folder.h"
#include "engine/support/wav_file.h"

namespace engine {
namespace {

// A mono WAV of `seconds` of a quiet square wave.
std::string wav(float seconds) {
  // Mono, so one sample per frame. The sign flips every 50 samples, a period of 100, at 1024 of
  // 32768, about a thirtieth of full volume.
  std::vector<int16_t> samples(static_cast<size_t>(Mixer::kRate * seconds));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 50) % 2 ? 0x0400 : -0x0400;
  return testing::wavFile(samples, 1, Mixer::kRate);
}

// Gives each test a fresh FileUtils whose content root is a temporary folder. The search path lets
// tests name sounds without their folder, as in "bg.wav" for sound/bg.wav.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::resetInstance();
    content.write("sound/bg.wav", wav(0.5f));
    content.write("sound/click_btn.wav", wav(0.5f));
    content.write("sound/water.wav", wav(0.5f));
    FileUtils::instance().setContentRoot(content.path());
    FileUtils::instance().addSearchPath("sound");
  }
  void TearDown() override {
    // The audio instance and FileUtils are shared by the whole process, so both are reset lest one
    // test's state reach the next. The folder itself goes later, with the fixture.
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
  // Paused music still counts as playing; only stopping ends it.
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
  // Call 0 is the preload and call 1 the first play, which loops although no loop argument was
  // given.
  EXPECT_TRUE(audio.calls()[1].loop);
}

TEST_F(AudioTest, RecordingEffectsHaveTheirOwnIdsAndStopOneByOne) {
  RecordingAudio audio;
  // Each play gets its own id, even for the same file, so one of two loops can be stopped alone.
  // An id of 0 is what a play that failed returns.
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
  EXPECT_FALSE(audio.playingEffects().at(once).paused);

  // Unloading a file also ends the effects still playing from it.
  audio.unloadEffect("click_btn.wav");
  EXPECT_EQ(audio.playingEffects().count(once), 0u);
  audio.stopAllEffects();
  EXPECT_TRUE(audio.playingEffects().empty());
  // The count covers recorded calls, not live effects, so it is still 2 after everything has
  // stopped.
  EXPECT_EQ(audio.count("playEffect", "water.wav"), 2);
}

TEST_F(AudioTest, MissingSoundIsLoggedOncePerName) {
  LogCapture log;
  RecordingAudio audio;
  audio.playEffect("nope.mp3");
  audio.playEffect("nope.mp3");
  audio.preloadEffect("click_btn.wav");
  // The recording looks for the file as well. The second play of the missing name adds no line,
  // and neither does the preload of a file that exists.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("nope.mp3"), 1);
}

TEST_F(AudioTest, InstanceIsARecordingUntilTheHostChooses) {
  EXPECT_NE(dynamic_cast<RecordingAudio*>(&Audio::instance()), nullptr);
  auto chosen = std::make_unique<RecordingAudio>();
  RecordingAudio* raw = chosen.get();
  Audio::setInstance(std::move(chosen));
  EXPECT_EQ(&Audio::instance(), raw);
  Audio::instance().playEffect("click_btn.wav");
  Audio::setInstance(nullptr);  // a fresh recording, without the call above
  auto* fresh = dynamic_cast<RecordingAudio*>(&Audio::instance());
  ASSERT_NE(fresh, nullptr);
  // The check is on the recorded calls because an address would prove nothing: the new object may
  // get the memory of the old one.
  EXPECT_TRUE(fresh->calls().empty());
}

// SDL's dummy driver (set for every test) opens a device that consumes sound without a card.
TEST_F(AudioTest, SdlAudioPlaysAndStopsThroughTheDummyDevice) {
  std::string error;
  auto audio = SdlAudio::open(&error);
  ASSERT_TRUE(audio) << error;

  Audio::EffectId a = audio->playEffect("water.wav", true);
  Audio::EffectId b = audio->playEffect("water.wav", true, 1.0f, 0.8f, 0.5f);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio->isEffectPlaying(a));
  audio->stopEffect(a);
  EXPECT_FALSE(audio->isEffectPlaying(a));
  EXPECT_TRUE(audio->isEffectPlaying(b));
  audio->pauseAllEffects();
  EXPECT_TRUE(audio->isEffectPlaying(b));  // paused still counts
  audio->resumeAllEffects();
  // Takes the effect down with its data. Together with the stop of the first effect this leaves
  // every voice free for the count below.
  audio->unloadEffect("water.wav");
  EXPECT_FALSE(audio->isEffectPlaying(b));

  // As many effects at once as there are voices; one more is dropped.
  std::vector<Audio::EffectId> many;
  for (int i = 0; i < Mixer::kMostVoices; ++i) {
    // Looping keeps each voice busy; a half-second sound played once could end and free its voice
    // before the extra play is tried.
    many.push_back(audio->playEffect("click_btn.wav", true));
  }
  EXPECT_EQ(std::count(many.begin(), many.end(), 0u), 0);
  EXPECT_EQ(audio->playEffect("click_btn.wav", true), 0u);
  audio->stopAllEffects();
  EXPECT_FALSE(audio->isEffectPlaying(many.back()));

  audio->playMusic("bg.wav");
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->pauseMusic();
  audio->resumeMusic();
  audio->stopMusic();
  EXPECT_FALSE(audio->isMusicPlaying());

  audio->preloadMusic("bg.wav");
  audio->stopMusic(true);

  // The file exists but holds no decodable sound, so it fails at a later stage than a missing one.
  content.write("sound/broken.mp3", std::string(300, '\xFF'));
  LogCapture log;
  EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
  EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
  EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
  audio->preloadEffect("broken.mp3");
  audio->playMusic("missing.mp3");
  audio->playMusic("click_btn.wav");
  audio->playMusic("broken.mp3");  // one line per file: already told as an effect
  EXPECT_EQ(log.count("audio: cannot load effect missing.wav: file not found"), 1);
  EXPECT_EQ(log.count("audio: cannot load music missing.mp3: file not found"), 1);
  EXPECT_EQ(log.count("audio: cannot load effect broken.mp3: "), 1);
  // Six of the seven requests above fail, but they concern three files, and each file is told
  // once, whether it was asked for as effect or music.
  EXPECT_EQ(log.lines().size(), 3u);
  // The playing track is click_btn.wav, the one music request that succeeded; the broken file
  // asked for after it did not stop it.
  EXPECT_TRUE(audio->isMusicPlaying());  // a track that cannot load leaves the one playing
}

// Preloads decode on a thread of their own; what becomes of each shows when it is played.
TEST_F(AudioTest, SdlAudioPreloadsEffectsAheadAndReportsThemWhenPlayed) {
  auto audio = SdlAudio::open();
  ASSERT_TRUE(audio);
  content.write("sound/broken.mp3", std::string(300, '\xFF'));
  LogCapture log;
  // Mixes good files, a broken one, a missing one and a repeat. Preloading returns no result, so
  // failures have to be kept until a play asks for the file.
  for (const char* file : {"water.wav", "click_btn.wav", "broken.mp3", "missing.wav", "water.wav"})
    audio->preloadEffect(file);
  EXPECT_TRUE(log.lines().empty());      // nothing is told before a play asks
  audio->unloadEffect("click_btn.wav");  // a decode under way is dropped unseen
  EXPECT_NE(audio->playEffect("water.wav"), 0u);
  EXPECT_NE(audio->playEffect("click_btn.wav"), 0u);  // decoded again, on request
  EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
  EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
  EXPECT_EQ(audio->playEffect("missing.wav"), 0u);
  EXPECT_EQ(log.count("audio: cannot load effect broken.mp3: "), 1);
  EXPECT_EQ(log.count("audio: cannot load effect missing.wav: file not found"), 1);
  // One line each for the broken and the missing file; the second play of the broken one is
  // refused silently.
  EXPECT_EQ(log.lines().size(), 2u);
  audio->preloadEffect("water.wav");  // cached: nothing to do
  audio->preloadEffect("bg.wav");     // closing with a decode under way
}

// The game's sounds are MP3 files of the generated content tree.
TEST_F(AudioTest, SdlAudioPlaysTheGamesMp3Sounds) {
  // Leaves the temporary tree of SetUp for the built one. The check that follows ends the test at
  // once if the sound is not found there.
  FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
  ASSERT_TRUE(FileUtils::instance().isFileExist("click_btn.mp3"));
  auto audio = SdlAudio::open();
  ASSERT_TRUE(audio);
  LogCapture log;
  audio->playMusic("bg.mp3");
  EXPECT_TRUE(audio->isMusicPlaying());
  Audio::EffectId click = audio->playEffect("click_btn.mp3", true);
  EXPECT_NE(click, 0u);
  EXPECT_TRUE(audio->isEffectPlaying(click));
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AudioTest, DesktopFallsBackToRecordingWhenNoDeviceOpens) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards the old
  // pointer only tells whether the variable was set at all.
  std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  auto audio = Audio::createDesktop();
  // Put back before the checks, since the variable holds for the whole process and other tests
  // open a device through it. A variable that was unset is removed again, not left empty.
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
