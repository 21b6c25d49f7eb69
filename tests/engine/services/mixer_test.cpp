// SPDX-License-Identifier: MIT
#include "engine/services/audio/sdl/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine {
namespace {

using Samples = std::vector<int16_t>;

// Wraps samples as a sound held in memory. With two channels they are interleaved, so {100, -200,
// 300, -400} is two frames, left before right.
std::shared_ptr<const Sound> sound(Samples samples, int channels = 1) {
  auto made = std::make_shared<Sound>();
  made->samples = std::move(samples);
  made->channels = channels;
  return made;
}

// `frames` frames of the mixer's interleaved stereo output.
Samples mixed(Mixer& mixer, int frames) {
  Samples out(size_t(frames) * 2, 12345);  // anything not written shows up
  mixer.mix(out.data(), frames);
  return out;
}

TEST(Mixer, PansAndScalesAMonoSoundIntoBothChannels) {
  // Panning only lowers the channel on the far side: 0.5 gives 1000 * (1 - 0.5) = 500 on the left
  // and leaves 1000 on the right. Values out of range are held at the nearest end, so a pan of 3
  // acts as 1, a gain of 2 as 1 and a gain of -1 as 0.
  struct Case {
    float pan, gain;
    int16_t left, right;  // the output of a sample of 1000
  } cases[] = {
      {0.0f, 1.0f, 1000, 1000}, {-1.0f, 1.0f, 1000, 0},   {1.0f, 1.0f, 0, 1000},
      {0.5f, 1.0f, 500, 1000},  {-0.5f, 0.5f, 500, 250},  {0.0f, 0.25f, 250, 250},
      {3.0f, 1.0f, 0, 1000},    {0.0f, 2.0f, 1000, 1000}, {0.0f, -1.0f, 0, 0},
      {-0.25f, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << c.pan << " gain " << c.gain);
    Mixer mixer;
    ASSERT_NE(mixer.play(sound({1000, -2000}), false, 1.0f, c.pan, c.gain), 0u);
    // The second sample is -2 times the first, and so is its output. The third frame lies past the
    // end and must be written as silence.
    EXPECT_EQ(mixed(mixer, 3),
              (Samples{c.left, c.right, int16_t(-2 * c.left), int16_t(-2 * c.right), 0, 0}));
  }
}

TEST(Mixer, StereoSoundKeepsItsChannelsAndPansEachByItsSide) {
  Mixer mixer;
  mixer.play(sound({100, -200, 300, -400}, 2), false, 1.0f, 0.5f, 1.0f);
  // Pan 0.5 halves the left samples, 100 to 50 and 300 to 150, and leaves the right ones alone;
  // the two sides are not blended.
  EXPECT_EQ(mixed(mixer, 2), (Samples{50, -200, 150, -400}));
}

TEST(Mixer, VoicesSumAndClipInsteadOfWrapping) {
  Mixer mixer;
  auto loud = sound({30000, -30000, 1000});
  mixer.play(loud, false, 1.0f, 0.0f, 1.0f);
  mixer.play(loud, false, 1.0f, 0.0f, 1.0f);
  // The sums are 60000 and -60000, held at the ends of the 16-bit range; 2000 fits and passes
  // unchanged.
  EXPECT_EQ(mixed(mixer, 3), (Samples{32767, 32767, -32768, -32768, 2000, 2000}));
}

// The gain over everything applies after the voices are summed, so a ducked loud mix stays
// unclipped, and it is held within 0 to 1.
TEST(Mixer, OutputGainScalesTheSumBeforeClipping) {
  Mixer mixer;
  mixer.play(sound({30000}), false, 1.0f, 0.0f, 1.0f);
  mixer.play(sound({30000}), false, 1.0f, 0.0f, 1.0f);
  mixer.setGain(0.25f);
  // 60000 * 0.25 = 15000. Clipping before the gain would give only about 8191.
  EXPECT_EQ(mixed(mixer, 1), (Samples{15000, 15000}));
  // The earlier sounds were one sample long and are used up, so each further step needs a new one.
  mixer.play(sound({1000}), false, 1.0f, 0.0f, 1.0f);
  mixer.setGain(7.0f);
  EXPECT_EQ(mixed(mixer, 1), (Samples{1000, 1000}));
  mixer.play(sound({1000}), false, 1.0f, 0.0f, 1.0f);
  mixer.setGain(-1.0f);
  EXPECT_EQ(mixed(mixer, 1), (Samples{0, 0}));
}

TEST(Mixer, LoopWrapsAcrossMixCallsAndAOneShotFreesItsVoiceAtTheEnd) {
  Mixer mixer;
  // One voice is panned fully left and the other fully right, so each can be read in its own
  // channel.
  Mixer::VoiceId loop = mixer.play(sound({1, 2, 3}), true, 1.0f, -1.0f, 1.0f);
  Mixer::VoiceId once = mixer.play(sound({10, 20, 30}), false, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(mixed(mixer, 2), (Samples{1, 10, 2, 20}));
  // The second call goes on at the third sample: the loop gives 3, 1, 2, 3 across its end, while
  // the other voice gives 30 and then silence.
  EXPECT_EQ(mixed(mixer, 4), (Samples{3, 30, 1, 0, 2, 0, 3, 0}));
  EXPECT_TRUE(mixer.isPlaying(loop));
  EXPECT_FALSE(mixer.isPlaying(once));
}

TEST(Mixer, LongRequestsAreMixedInSeveralPasses) {
  Mixer mixer;
  Samples ramp(1000);
  // Each sample has its own value, so a frame lost or repeated where two passes meet would be
  // caught. The last 100 frames lie past the end and must be silent.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
  mixer.play(sound(ramp), false, 1.0f, 0.0f, 1.0f);
  Samples out = mixed(mixer, 1100);
  for (int i = 0; i < 1100; ++i) {
    ASSERT_EQ(out[size_t(2 * i)], i < 1000 ? i : 0) << "frame " << i;
    ASSERT_EQ(out[size_t(2 * i + 1)], i < 1000 ? i : 0) << "frame " << i;
  }
}

TEST(Mixer, StopPauseAndResume) {
  Mixer mixer;
  Mixer::VoiceId a = mixer.play(sound({5}), true, 1.0f, -1.0f, 1.0f);
  mixer.pauseAll();
  EXPECT_TRUE(mixer.isPlaying(a));                                    // paused still counts
  Mixer::VoiceId b = mixer.play(sound({7}), true, 1.0f, 1.0f, 1.0f);  // starts unpaused
  // A sample of 5 on the left would show if the first voice were still running; being paused, it
  // adds nothing.
  EXPECT_EQ(mixed(mixer, 1), (Samples{0, 7}));
  mixer.resumeAll();
  EXPECT_EQ(mixed(mixer, 1), (Samples{5, 7}));
  mixer.stop(a);
  mixer.stop(a);  // twice, 0 or an unknown id: nothing
  mixer.stop(0);
  mixer.stop(999);
  EXPECT_FALSE(mixer.isPlaying(a));
  EXPECT_TRUE(mixer.isPlaying(b));
  EXPECT_EQ(mixed(mixer, 1), (Samples{0, 7}));
  mixer.stopAll();
  EXPECT_FALSE(mixer.isPlaying(b));
  EXPECT_EQ(mixed(mixer, 1), (Samples{0, 0}));
}

TEST(Mixer, PitchStepsThroughTheSoundWithLinearInterpolation) {
  // At pitch 0.5 the positions are 0, 0.5, 1 and 1.5, so {100, 300} gives 100, 200, 300 and then
  // 150, halfway to silence; in a loop the last one is 200, halfway back to 100. At pitch 2, five
  // frames use up ten samples and free the voice in that same call, while after four the position
  // is 8 and it still plays.
  struct Case {
    float pitch;
    bool loop;
    Samples source, left;  // the left channel of as many frames as `left` holds
    bool playingAfter;
  } cases[] = {
      {2.0f,
       false,
       {0, 100, 200, 300, 400, 500, 600, 700, 800, 900},
       {0, 200, 400, 600, 800},
       false},
      {2.0f, false, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, {0, 200, 400, 600}, true},
      {0.5f, false, {100, 300}, {100, 200, 300, 150}, false},     // towards silence past the end
      {0.5f, true, {100, 300}, {100, 200, 300, 200, 100}, true},  // towards the start again
      {0.0f, false, {100, 300}, {100, 300}, false},               // <= 0 plays as 1
      {-1.0f, false, {100, 300}, {100, 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " loop" : ""));
    Mixer mixer;
    Mixer::VoiceId id = mixer.play(sound(c.source), c.loop, c.pitch, -1.0f, 1.0f);
    Samples out = mixed(mixer, int(c.left.size()));
    Samples left;
    // The output is interleaved, so every second value from 0 on is the left channel.
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(mixer.isPlaying(id), c.playingAfter);
  }
}

TEST(Mixer, DropsAnEffectWhenEveryVoiceIsBusy) {
  Mixer mixer;
  auto tone = sound({1});
  std::vector<Mixer::VoiceId> ids;
  for (int i = 0; i < Mixer::kMostVoices; ++i) ids.push_back(mixer.play(tone, true, 1, 0, 1));
  std::vector<Mixer::VoiceId> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // Sorting brings equal ids side by side, so std::unique finds nothing to remove only if they all
  // differ.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
  // An id of 0 means that nothing was started; the voices already playing are not cut off to make
  // room.
  EXPECT_EQ(mixer.play(tone, true, 1, 0, 1), 0u);
  mixer.stop(ids[10]);
  EXPECT_NE(mixer.play(tone, true, 1, 0, 1), 0u);
  EXPECT_EQ(mixer.play(nullptr, false, 1, 0, 1), 0u);  // nothing to play
  EXPECT_EQ(mixer.play(sound({}), false, 1, 0, 1), 0u);
}

TEST(Mixer, IdsWrapPastZero) {
  Mixer mixer(0xFFFFFFFFu);
  EXPECT_EQ(mixer.play(sound({1}), true, 1, 0, 1), 0xFFFFFFFFu);
  // After the highest id the count would wrap to 0, which stands for "not played", so it is passed
  // over and 1 comes next.
  EXPECT_EQ(mixer.play(sound({1}), true, 1, 0, 1), 1u);
}

TEST(Mixer, StoppingASoundStopsOnlyTheVoicesPlayingIt) {
  Mixer mixer;
  auto dropped = sound({1}), kept = sound({2});
  Mixer::VoiceId a = mixer.play(dropped, true, 1, 0, 1);
  Mixer::VoiceId b = mixer.play(dropped, true, 1, 0, 1);
  Mixer::VoiceId c = mixer.play(kept, true, 1, 0, 1);
  // The sound is matched by its address, so both voices playing it stop, and the one playing
  // another sound goes on.
  mixer.stopSound(dropped.get());
  EXPECT_FALSE(mixer.isPlaying(a));
  EXPECT_FALSE(mixer.isPlaying(b));
  EXPECT_TRUE(mixer.isPlaying(c));
  EXPECT_EQ(dropped.use_count(), 1);  // the voices let go of its data
}

TEST(Mixer, MusicPlaysCentredUnderTheEffectsAndLoopsOrEnds) {
  Mixer mixer;
  auto track = std::make_shared<SoundStream>(sound({100, 200, 300}));
  mixer.playMusic(track, true);
  mixer.play(sound({1, 2}), false, 1.0f, 1.0f, 1.0f);
  // The effect is panned fully right, so it adds to that channel only: 100 + 1 and 200 + 2.
  EXPECT_EQ(mixed(mixer, 2), (Samples{100, 101, 200, 202}));
  // The effect has ended; the music goes on at its third frame and starts over within the same
  // call.
  EXPECT_EQ(mixed(mixer, 4), (Samples{300, 300, 100, 100, 200, 200, 300, 300}));
  EXPECT_TRUE(mixer.isMusicPlaying());

  mixer.pauseMusic();
  EXPECT_TRUE(mixer.isMusicPlaying());  // paused still counts
  EXPECT_EQ(mixed(mixer, 1), (Samples{0, 0}));
  mixer.resumeMusic();
  EXPECT_EQ(mixed(mixer, 1), (Samples{100, 100}));  // from where it paused
  mixer.stopMusic();
  EXPECT_FALSE(mixer.isMusicPlaying());
  mixer.resumeMusic();  // a stopped track stays stopped
  EXPECT_FALSE(mixer.isMusicPlaying());

  // The same stream is used again after it has been partly played, so it is set back to give all
  // three frames below.
  track->rewind();
  mixer.playMusic(track, false);
  // Without looping, the fourth frame is silent and the music counts as ended.
  EXPECT_EQ(mixed(mixer, 4), (Samples{100, 100, 200, 200, 300, 300, 0, 0}));
  EXPECT_FALSE(mixer.isMusicPlaying());

  mixer.playMusic(std::make_shared<SoundStream>(sound({10, -20, 30, -40}, 2)), false);
  EXPECT_EQ(mixed(mixer, 2), (Samples{10, -20, 30, -40}));
}

TEST(Mixer, LoopedMusicWithoutFramesEndsInsteadOfSpinning) {
  Mixer mixer;
  // Starting this track over yields no frame either, so the mixer has to give up instead of trying
  // until its buffer is full.
  mixer.playMusic(std::make_shared<SoundStream>(sound({})), true);
  // The parentheses make eight zeros, four stereo frames; braces would make a list of the two
  // values 8 and 0.
  EXPECT_EQ(mixed(mixer, 4), Samples(8, 0));
  EXPECT_FALSE(mixer.isMusicPlaying());
}

}  // namespace
}  // namespace engine
