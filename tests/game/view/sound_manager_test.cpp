// SPDX-License-Identifier: MIT
#include "game/view/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/services/audio/recording/recording_audio.h"
#include "game/support/game_harness.h"

namespace {

// Drives the shared sound manager and reads the result from the harness's recording audio, which
// keeps the calls made as well as what is playing now.
class SoundManagerTest : public GameTest {
 protected:
  // Counts what is sounding at this moment, not what was started, so a stopped effect drops out.
  // Two loops of the same file count as 2.
  int playing(const std::string& file) const {
    int n = 0;
    for (const auto& [id, effect] : audio->playingEffects()) n += effect.file == file;
    return n;
  }

  engine::RecordingAudio* audio = &game.audio();
  MivoSoundManager& sound = *MivoSoundManager::getInstance();
};

TEST_F(SoundManagerTest, EffectsPlayOnceAtRecordedSpeedCentredAndFull) {
  sound.onPlayEffect("click_btn.mp3");
  // The test must end here if nothing was recorded, because back() on an empty list is undefined.
  ASSERT_EQ(audio->count("playEffect", "click_btn.mp3"), 1);
  const auto& call = audio->calls().back();
  EXPECT_FALSE(call.loop);
  EXPECT_EQ(call.pitch, 1.0f);
  EXPECT_EQ(call.pan, 0.0f);
  EXPECT_EQ(call.gain, 1.0f);
}

// With sound off the request must not reach the audio engine at all; starting an effect and
// silencing it would still be counted.
TEST_F(SoundManagerTest, SoundOffStartsNoEffectAndNoLoop) {
  sound.onStopSound();
  sound.onPlayEffect("click_btn.mp3");
  sound.onPlayLoopEffect("chuifengji.mp3");
  EXPECT_EQ(audio->count("playEffect"), 0);
  EXPECT_TRUE(sound.getLoopEffects().empty());

  // Nothing was remembered, so stopping by name after sound is back does nothing.
  sound.onPlaySound();
  // Drops whatever the switching has recorded, so the count below belongs to the stop by name
  // alone.
  audio->clearCalls();
  sound.onStopLoopEffect("chuifengji.mp3");
  EXPECT_EQ(audio->count("stopEffect"), 0);
}

TEST_F(SoundManagerTest, StoppingALoopByNameStopsOnlyTheFirstOfThatName) {
  sound.onPlayLoopEffect("chuifengji.mp3");
  sound.onPlayLoopEffect("shua.mp3");
  sound.onPlayLoopEffect("chuifengji.mp3");
  ASSERT_EQ(sound.getLoopEffects().size(), 3u);
  // The ids are copied before the stop, because the entries move up when one is removed. The two
  // loops share a name, so the id is what tells them apart.
  const uint32_t first = sound.getLoopEffects()[0].id;
  const uint32_t second = sound.getLoopEffects()[2].id;

  sound.onStopLoopEffect("chuifengji.mp3");
  EXPECT_FALSE(audio->playingEffects().contains(first));
  EXPECT_TRUE(audio->playingEffects().contains(second));
  ASSERT_EQ(sound.getLoopEffects().size(), 2u);
  // The rest keeps its order: after the first of three goes, "shua.mp3" moves to place 0 and the
  // later loop of the same name to place 1.
  EXPECT_EQ(sound.getLoopEffects()[0].name, "shua.mp3");
  EXPECT_EQ(sound.getLoopEffects()[1].id, second);

  // A name that is not in the list changes nothing.
  sound.onStopLoopEffect("tuodong.mp3");
  EXPECT_EQ(sound.getLoopEffects().size(), 2u);
}

TEST_F(SoundManagerTest, LoopNameIsCopiedFromTheCallersText) {
  {
    std::string temporary = "chuifengji.mp3";
    sound.onPlayLoopEffect(temporary);
    // The text is changed and then destroyed at the end of the block. A manager that kept just a
    // reference to it could not find the loop below.
    temporary = "overwritten";
  }
  sound.onStopLoopEffect("chuifengji.mp3");
  EXPECT_TRUE(sound.getLoopEffects().empty());
  EXPECT_EQ(playing("chuifengji.mp3"), 0);
}

TEST_F(SoundManagerTest, SwitchingOffSilencesLoopsForgetsThemAndPausesTheMusic) {
  sound.onPlayBgSound("sound/bg.mp3");
  sound.onPlayLoopEffect("chuifengji.mp3");
  // Loops and music are treated differently: loops are stopped and forgotten, while the music is
  // paused so that it can go on later.
  sound.onStopSound();
  EXPECT_FALSE(sound.getIsSoundOn());
  EXPECT_EQ(playing("chuifengji.mp3"), 0);
  EXPECT_TRUE(sound.getLoopEffects().empty());
  EXPECT_TRUE(audio->isMusicPaused());

  // The same music continues without another onPlayBgSound().
  sound.onPlaySound();
  EXPECT_TRUE(sound.getIsSoundOn());
  EXPECT_EQ(audio->musicFile(), "sound/bg.mp3");
  EXPECT_FALSE(audio->isMusicPaused());
}

// A screen's song holds the music; letting it go resumes it only while sound is on, and only
// once: a release without a hold leaves the music as it is.
TEST_F(SoundManagerTest, HeldMusicGoesOnAfterTheSongOnlyWhileSoundIsOn) {
  sound.onPlayBgSound("sound/bg.mp3");
  sound.onHoldBgSound();
  EXPECT_TRUE(audio->isMusicPaused());
  sound.onReleaseBgSound();
  EXPECT_FALSE(audio->isMusicPaused());

  // Two reasons for silence overlap here. Releasing the hold removes one of them, and the music
  // waits until sound is switched on as well.
  sound.onHoldBgSound();
  sound.onStopSound();
  sound.onReleaseBgSound();
  EXPECT_TRUE(audio->isMusicPaused()) << "sound is off";
  sound.onPlaySound();
  EXPECT_FALSE(audio->isMusicPaused());

  // The earlier hold was already used up, so this release has nothing to undo and must not wake
  // the music.
  sound.onStopSound();
  sound.onReleaseBgSound();
  EXPECT_TRUE(audio->isMusicPaused()) << "nothing was held";
}

TEST_F(SoundManagerTest, MusicStartedWhileOffStaysSilentUntilStartedAgain) {
  sound.onStopSound();
  // The music is started and stopped again within the same call, which is why playMusic is counted
  // once and stopMusic is the last operation.
  sound.onPlayBgSound("sound/bg.mp3");
  EXPECT_EQ(audio->count("playMusic", "sound/bg.mp3"), 1);
  EXPECT_TRUE(audio->calls().back().operation == "stopMusic");
  EXPECT_FALSE(audio->isMusicPlaying());

  // Music that was stopped, unlike paused music, does not come back with the switch; it has to be
  // started again, and then it loops.
  sound.onPlaySound();
  EXPECT_FALSE(audio->isMusicPlaying());

  sound.onPlayBgSound("sound/bg.mp3");
  EXPECT_EQ(audio->musicFile(), "sound/bg.mp3");
  EXPECT_TRUE(audio->calls().back().loop);
}

TEST_F(SoundManagerTest, StopAllEffectsKeepsTheLoopListAndTheMusic) {
  sound.onPlayBgSound("sound/bg.mp3");
  sound.onPlayLoopEffect("chuifengji.mp3");
  sound.onPlayEffect("click_btn.mp3");
  // The sounds end but the loop's entry stays, so the list may name a loop that no longer sounds.
  // onStopSound() is the call that clears both.
  sound.onStopAllEffect();
  EXPECT_TRUE(audio->playingEffects().empty());
  EXPECT_EQ(sound.getLoopEffects().size(), 1u);
  EXPECT_EQ(audio->musicFile(), "sound/bg.mp3");
}

TEST_F(SoundManagerTest, PreloadsReachTheAudioEngine) {
  // Effects and music have separate preload calls, so both are checked at the engine.
  sound.onPreloadEffect("hecai.mp3");
  sound.onPreloaderBgSound("sound/bg.mp3");
  EXPECT_TRUE(audio->isPreloaded("hecai.mp3"));
  EXPECT_TRUE(audio->isPreloaded("sound/bg.mp3"));
}

}  // namespace
