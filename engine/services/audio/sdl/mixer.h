// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A sound decoded whole at the mixing rate: signed 16-bit samples, interleaved when stereo.
// Mono stays mono here; the mixer pans it into stereo as it plays.
struct Sound {
  std::vector<int16_t> samples;
  int channels = 1;  // 1 or 2

  size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Music decoded a block at a time as the mixer asks for it. The mixer calls it from the audio
// thread, under the same lock as every other mixer call.
class MusicStream {
 public:
  virtual ~MusicStream() = default;
  // 1 or 2, fixed for the stream's life.
  virtual int channels() const = 0;
  // Writes up to `frames` frames to `out`; fewer (down to none) only at the end of the track.
  virtual int read(int16_t* out, int frames) = 0;
  // Goes back to the first frame; false when it cannot.
  virtual bool rewind() = 0;
};

// A decoded sound played as music: for music files that are not streamed, and for tests.
class SoundStream : public MusicStream {
 public:
  explicit SoundStream(std::shared_ptr<const Sound> sound) : sound_(std::move(sound)) {}
  int channels() const override { return sound_->channels; }
  int read(int16_t* out, int frames) override;
  bool rewind() override;

 private:
  std::shared_ptr<const Sound> sound_;
  size_t position_ = 0;  // in frames
};

// Sums up to kMostVoices effect voices and one music stream into interleaved stereo at kRate.
// It owns no device: a backend calls mix() from its audio callback and everything else under
// the lock that callback runs in.
class Mixer {
 public:
  using VoiceId = uint32_t;
  static constexpr int kRate = 22050;
  static constexpr int kMostVoices = 64;

  // `firstId` is the first id handed out (tests start it near the wrap).
  explicit Mixer(VoiceId firstId = 1);

  // Starts `sound`: once, or over and over when `loop`. `pitch` is the samples stepped a frame
  // (<= 0 means 1), `pan` -1 (left) to 1 (right), `gain` 0 to 1. Answers the voice's id, never
  // 0; 0 when every voice is busy or there is nothing to play.
  VoiceId play(std::shared_ptr<const Sound> sound, bool loop, float pitch, float pan, float gain);
  void stop(VoiceId id);
  void stopAll();
  // Stops every voice playing `sound` (before its data is dropped).
  void stopSound(const Sound* sound);
  void pauseAll();
  void resumeAll();
  // True while the voice sounds or is paused.
  bool isPlaying(VoiceId id) const;

  // Plays `stream` from where it stands, replacing the current music.
  void playMusic(std::shared_ptr<MusicStream> stream, bool loop);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  // True from playMusic until it is stopped or a track played once ends; paused counts.
  bool isMusicPlaying() const { return music_ && musicPlaying_; }

  // Scales everything mixed from now on: 0 (silent) to 1 (as played).
  void setGain(float gain) { gain_ = std::clamp(gain, 0.0f, 1.0f); }

  // Writes `frames` frames of interleaved stereo: every unpaused voice and the music summed,
  // clipped to the 16-bit range.
  void mix(int16_t* stereoOut, int frames);

 private:
  // Frames mixed in one pass; longer requests take several.
  static constexpr int kBlock = 256;

  struct Voice {
    VoiceId id = 0;  // 0: free
    std::shared_ptr<const Sound> sound;
    uint64_t position = 0;  // in frames, 32 bits of fraction
    uint64_t step = 0;      // the same, a frame of output
    bool loop = false;
    bool paused = false;
    float left = 0, right = 0;
  };

  void mixVoice(Voice& voice, float* sums, int frames);
  void mixMusic(float* sums, int frames);
  static void release(Voice& voice);

  std::array<Voice, kMostVoices> voices_;
  VoiceId nextId_ = 1;
  std::shared_ptr<MusicStream> music_;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float gain_ = 1.0f;
};

}  // namespace engine
