// SPDX-License-Identifier: MIT
#include "engine/services/audio/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Positions are frames with 32 bits of fraction: exact for whole pitches, and a loop wraps
// without drifting however long it plays.
constexpr int kFractionBits = 32;
// Selects the fraction bits, the part of a position that says how far it lies between two frames.
constexpr uint64_t kFractionMask = (uint64_t(1) << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / float(uint64_t(1) << kFractionBits);
// Beyond this a sound skips most of its samples anyway; the cap keeps positions in 64 bits.
constexpr float kMostPitch = 16.0f;
// Longer sounds would overflow the positions above.
constexpr size_t kMostFrames = size_t(1) << 31;

// NaN has to be caught first: every comparison with it is false, so std::clamp would hand it
// straight back.
float clampOr(float value, float low, float high, float otherwise) {
  return std::isnan(value) ? otherwise : std::clamp(value, low, high);
}

}  // namespace

// A negative request counts as none. position_ never passes the sound's length, so the subtraction
// cannot wrap, and at the end this answers 0, which mixMusic takes as the end of the track.
int SoundStream::read(int16_t* out, int frames) {
  const size_t count = std::min(size_t(std::max(frames, 0)), sound_->frames() - position_);
  const size_t channels = size_t(sound_->channels);
  std::copy_n(sound_->samples.begin() + std::ptrdiff_t(position_ * channels), count * channels,
              out);
  position_ += count;
  return int(count);
}

bool SoundStream::rewind() {
  position_ = 0;
  return true;
}

Mixer::Mixer(VoiceId firstId) : nextId_(firstId == 0 ? 1 : firstId) {}

Mixer::VoiceId Mixer::play(std::shared_ptr<const Sound> sound, bool loop, float pitch, float pan,
                           float gain) {
  // mixVoice takes positions modulo the length, so an empty sound would divide by zero there.
  if (!sound || (sound->channels != 1 && sound->channels != 2) || sound->frames() == 0 ||
      sound->frames() >= kMostFrames)
    return 0;
  // Takes the first free slot; a sounding voice is never cut off to make room.
  auto voice = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.id; });
  if (voice == voices_.end()) return 0;

  // A fresh id: never 0, and never one a voice still plays after the count wraps.
  VoiceId id = 0;
  while (id == 0 || isPlaying(id)) id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;

  pitch = pitch > 0 ? std::min(pitch, kMostPitch) : 1.0f;  // NaN too
  pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
  gain = clampOr(gain, 0.0f, 1.0f, 0.0f);
  voice->id = id;
  voice->sound = std::move(sound);
  voice->position = 0;
  voice->step = uint64_t(std::llround(double(pitch) * double(uint64_t(1) << kFractionBits)));
  voice->loop = loop;
  voice->paused = false;
  // Panning only turns down the far side: pan 0.5 gives left 0.5 and right 1.0 times the gain, and
  // the centre leaves both at full gain.
  voice->left = gain * std::min(1.0f, 1.0f - pan);
  voice->right = gain * std::min(1.0f, 1.0f + pan);
  return id;
}

// Id 0 is what frees the slot, and the reset drops this voice's share of the sound. The other
// fields may stay stale because play() sets every one of them.
void Mixer::release(Voice& voice) {
  voice.id = 0;
  voice.sound.reset();
}

void Mixer::stop(VoiceId id) {
  if (id == 0) return;
  for (Voice& voice : voices_) {
    if (voice.id == id) release(voice);
  }
}

void Mixer::stopAll() {
  for (Voice& voice : voices_) release(voice);
}

void Mixer::stopSound(const Sound* sound) {
  for (Voice& voice : voices_) {
    if (voice.sound.get() == sound) release(voice);
  }
}

// Marks free slots too, which does no harm: play() clears the flag, so a voice started after this
// call sounds at once.
void Mixer::pauseAll() {
  for (Voice& voice : voices_) voice.paused = true;
}

void Mixer::resumeAll() {
  for (Voice& voice : voices_) voice.paused = false;
}

bool Mixer::isPlaying(VoiceId id) const {
  return id != 0 &&
         std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

// Does not rewind; a caller that wants the beginning does that first. A stream with another
// channel count is held but never played, since mixMusic's block has room for two channels at
// most.
void Mixer::playMusic(std::shared_ptr<MusicStream> stream, bool loop) {
  music_ = std::move(stream);
  musicLoop_ = loop;
  musicPlaying_ = music_ && (music_->channels() == 1 || music_->channels() == 2);
  musicPaused_ = false;
}

void Mixer::stopMusic() {
  music_.reset();
  musicPlaying_ = false;
  musicPaused_ = false;
}

void Mixer::pauseMusic() {
  musicPaused_ = isMusicPlaying();
}

void Mixer::resumeMusic() {
  musicPaused_ = false;
}

void Mixer::mix(int16_t* stereoOut, int frames) {
  float sums[2 * kBlock];
  while (frames > 0) {
    const int count = std::min(frames, kBlock);
    std::fill_n(sums, 2 * count, 0.0f);
    for (Voice& voice : voices_) {
      if (voice.id && !voice.paused) mixVoice(voice, sums, count);
    }
    if (isMusicPlaying() && !musicPaused_) mixMusic(sums, count);
    for (int i = 0; i < 2 * count; ++i) {
      // The gain applies to the sum before clipping: two voices at 30000 with gain 0.5 come out as
      // 30000, not as half of a clipped peak.
      stereoOut[i] = int16_t(std::lrint(std::clamp(sums[i] * gain_, -32768.0f, 32767.0f)));
    }
    stereoOut += 2 * count;
    frames -= count;
  }
}

void Mixer::mixVoice(Voice& voice, float* sums, int frames) {
  const Sound& sound = *voice.sound;
  const size_t length = sound.frames();
  const uint64_t end = uint64_t(length) << kFractionBits;
  const size_t channels = size_t(sound.channels);
  const int16_t* data = sound.samples.data();
  // One channel's sample at `frame`; past the last frame a loop starts again, a one-shot is
  // silent.
  auto at = [&](size_t frame, size_t channel) -> float {
    // position stays below the end between steps, so frame + 1 is at most length and one
    // subtraction is enough to wrap.
    if (frame >= length) {
      if (!voice.loop) return 0.0f;
      frame -= length;
    }
    return data[frame * channels + channel];
  };
  for (int i = 0; i < frames; ++i) {
    const size_t frame = size_t(voice.position >> kFractionBits);
    const float fraction = float(voice.position & kFractionMask) * kFractionScale;
    auto sample = [&](size_t channel) {
      const float here = at(frame, channel);
      // Linear interpolation: a quarter of the way from 100 to 200 gives 125.
      return fraction == 0.0f ? here : here + (at(frame + 1, channel) - here) * fraction;
    };
    const float left = sample(0);
    const float right = channels == 2 ? sample(1) : left;
    sums[2 * i] += left * voice.left;
    sums[2 * i + 1] += right * voice.right;
    voice.position += voice.step;
    if (voice.position >= end) {
      if (!voice.loop) {
        // Releasing may destroy the sound that `sound` and `data` refer to, so nothing may touch
        // them afterwards. The rest of the block simply gets nothing from this voice.
        release(voice);
        return;
      }
      // A remainder, not one subtraction, because a step can exceed a short loop: with 3 frames,
      // 2.5 plus a step of 8 is 10.5, which wraps to 1.5 and keeps its fraction.
      voice.position %= end;
    }
  }
}

void Mixer::mixMusic(float* sums, int frames) {
  int16_t block[2 * kBlock];
  const int channels = music_->channels();
  int done = 0;
  // A loop whose track gives nothing right after going back to its start would spin forever.
  bool rewound = false;
  while (done < frames) {
    const int got =
        std::clamp(music_->read(block + done * channels, frames - done), 0, frames - done);
    done += got;
    if (got > 0) rewound = false;
    if (done == frames) break;
    // The order matters: a one-shot track is never rewound, and a second empty read in a row ends
    // the music. music_ itself is kept until it is stopped or replaced.
    if (!musicLoop_ || rewound || !music_->rewind()) {
      musicPlaying_ = false;
      break;
    }
    rewound = true;
  }
  // Adds whatever was read even when the track has just ended, so its last partial block is still
  // heard.
  for (int i = 0; i < done; ++i) {
    const float left = block[i * channels];
    sums[2 * i] += left;
    sums[2 * i + 1] += channels == 2 ? block[i * channels + 1] : left;
  }
}

}  // namespace engine
