// SPDX-License-Identifier: MIT
#include "engine/services/audio/sdl/sdl_audio.h"

#include <SDL.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base/log.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/audio/sdl/mixer.h"
#include "engine/services/audio/sdl/sound_decoder.h"
#include "engine/services/file_utils.h"

namespace engine {
namespace {

// About 23 ms a buffer on a real device; 3 ms on SDL's silent dummy device (below).
constexpr int kBufferSamples = 512;
constexpr int kSilentBufferSamples = 64;

}  // namespace

// Decodes preloaded effects on a thread of its own, one after another, from resolved paths (so
// it touches no search path); only the decoded sound and the reason of a failure cross back,
// under the mutex. Started on the first preload, joined when the audio closes.
class EffectDecoder {
 public:
  struct Job {
    std::string path;
    bool done = false;
    std::shared_ptr<const Sound> sound;
    std::string reason;
  };

  ~EffectDecoder() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::shared_ptr<Job> start(std::string path) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(job);
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
    return job;
  }

  void wait(const Job& job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&job] { return job.done; });
  }

 private:
  void run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      std::string reason;
      std::shared_ptr<const Sound> sound = readSound(job->path, &reason);
      {
        std::lock_guard lock(mutex_);
        job->sound = std::move(sound);
        job->reason = std::move(reason);
        job->done = true;
      }
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;  // a job was queued or finished, or stopping
  std::deque<std::shared_ptr<Job>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

struct SdlAudio::State {
  SDL_AudioDeviceID device = 0;
  Mixer mixer;  // changed only under the device lock: the callback mixes on SDL's thread
  std::map<std::string, std::shared_ptr<const Sound>> sounds;
  std::map<std::string, std::shared_ptr<MusicStream>> tracks;
  std::set<std::string> reported;  // files already logged as unplayable
  std::map<std::string, std::shared_ptr<EffectDecoder::Job>> decoding;  // preloads, by file
  EffectDecoder decoder;  // declared last: its thread stops before the rest goes

  static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    static_cast<State*>(self)->mixer.mix(out, bytes / int(2 * sizeof(int16_t)));
  }

  // Runs `change` on the mixer while the callback cannot run.
  template <typename Change>
  auto withMixer(Change change) {
    SDL_LockAudioDevice(device);
    struct Unlock {
      SDL_AudioDeviceID device;
      ~Unlock() { SDL_UnlockAudioDevice(device); }
    } unlock{device};
    return change(mixer);
  }

  void reportOnce(const std::string& file, const char* what, const std::string& reason) {
    if (reported.insert(file).second)
      log("audio: cannot %s %s: %s", what, file.c_str(), reason.c_str());
  }

  // The decoded effect, decoding it on first use; null (logged once) when it cannot be.
  std::shared_ptr<const Sound> sound(const std::string& file) {
    auto found = sounds.find(file);
    if (found != sounds.end()) return found->second;
    std::string reason;
    std::shared_ptr<const Sound> decoded;
    if (auto preload = decoding.find(file); preload != decoding.end()) {
      const std::shared_ptr<EffectDecoder::Job> job = preload->second;
      decoding.erase(preload);
      decoder.wait(*job);
      decoded = job->sound;
      reason = job->reason;
    } else {
      decoded = readSound(file, &reason);
    }
    if (!decoded) {
      reportOnce(file, "load effect", reason);
      return nullptr;
    }
    return sounds[file] = decoded;
  }

  // The opened track, opening it on first use; null (logged once) when it cannot be.
  std::shared_ptr<MusicStream> track(const std::string& file) {
    auto found = tracks.find(file);
    if (found != tracks.end()) return found->second;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    std::string reason = "file not found";
    std::shared_ptr<MusicStream> opened;
    if (!path.empty()) opened = openMusicStream(path, &reason);
    if (!opened) {
      reportOnce(file, "load music", reason);
      return nullptr;
    }
    return tracks[file] = opened;
  }
};

std::unique_ptr<Audio> Audio::createDesktop() {
  std::string error;
  if (auto audio = SdlAudio::open(&error)) return audio;
  log("audio: no audio device (%s); sounds are recorded, not played", error.c_str());
  return std::make_unique<RecordingAudio>();
}

std::unique_ptr<SdlAudio> SdlAudio::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // SDL's silent dummy device (headless runs) sleeps a whole buffer between wakes, and closing
  // waits for that sleep: a short buffer there keeps the exit quick.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool silent = driver && std::strcmp(driver, "dummy") == 0;
  auto state = std::make_unique<State>();
  // The game's sounds are made at 22,050 Hz: mixing at their own rate loses nothing (the
  // system resamples the output).
  SDL_AudioSpec wanted{};
  wanted.freq = Mixer::kRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = silent ? kSilentBufferSamples : kBufferSamples;
  wanted.callback = State::fill;
  wanted.userdata = state.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device really plays.
  state->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (state->device == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(state->device, 0);
  return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(state)));
}

SdlAudio::SdlAudio(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlAudio::~SdlAudio() {
  // Closing waits for the callback to finish: the mixer and its sounds outlive it.
  SDL_CloseAudioDevice(state_->device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
  std::shared_ptr<MusicStream> track = state_->track(file);
  if (!track) return;
  // A track played before starts again from its beginning.
  const bool started = state_->withMixer([&](Mixer& mixer) {
    if (!track->rewind()) return false;
    mixer.playMusic(track, loop);
    return true;
  });
  if (!started) state_->reportOnce(file, "play music", "cannot go back to its start");
}

void SdlAudio::stopMusic(bool releaseData) {
  state_->withMixer([](Mixer& mixer) { mixer.stopMusic(); });
  if (releaseData) state_->tracks.clear();
}

void SdlAudio::pauseMusic() {
  state_->withMixer([](Mixer& mixer) { mixer.pauseMusic(); });
}

void SdlAudio::resumeMusic() {
  state_->withMixer([](Mixer& mixer) { mixer.resumeMusic(); });
}

void SdlAudio::preloadMusic(const std::string& file) {
  state_->track(file);
}

bool SdlAudio::isMusicPlaying() const {
  return state_->withMixer([](Mixer& mixer) { return mixer.isMusicPlaying(); });
}

Audio::EffectId SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
  std::shared_ptr<const Sound> sound = state_->sound(file);
  if (!sound) return 0;
  // Every voice busy: the effect is dropped (0), as on a phone.
  return state_->withMixer(
      [&](Mixer& mixer) { return mixer.play(std::move(sound), loop, pitch, pan, gain); });
}

bool SdlAudio::isEffectPlaying(EffectId id) const {
  return state_->withMixer([id](Mixer& mixer) { return mixer.isPlaying(id); });
}

void SdlAudio::stopEffect(EffectId id) {
  state_->withMixer([id](Mixer& mixer) { mixer.stop(id); });
}

void SdlAudio::stopAllEffects() {
  state_->withMixer([](Mixer& mixer) { mixer.stopAll(); });
}

void SdlAudio::pauseAllEffects() {
  state_->withMixer([](Mixer& mixer) { mixer.pauseAll(); });
}

void SdlAudio::resumeAllEffects() {
  state_->withMixer([](Mixer& mixer) { mixer.resumeAll(); });
}

void SdlAudio::preloadEffect(const std::string& file) {
  if (state_->sounds.contains(file) || state_->decoding.contains(file)) return;
  // A file that is not there is reported by the play that asks for it.
  std::string path = FileUtils::instance().fullPathForFilename(file);
  if (path.empty()) return;
  state_->decoding.emplace(file, state_->decoder.start(std::move(path)));
}

void SdlAudio::unloadEffect(const std::string& file) {
  state_->decoding.erase(file);  // a decode under way finishes unseen
  auto found = state_->sounds.find(file);
  if (found == state_->sounds.end()) return;
  const Sound* sound = found->second.get();
  state_->withMixer([sound](Mixer& mixer) { mixer.stopSound(sound); });
  state_->sounds.erase(found);
}

// A paused device calls no mixing at all: every voice and the music stand where they are.
void SdlAudio::pauseOutput() {
  SDL_PauseAudioDevice(state_->device, 1);
}

void SdlAudio::resumeOutput() {
  SDL_PauseAudioDevice(state_->device, 0);
}

void SdlAudio::setOutputGain(float gain) {
  state_->withMixer([gain](Mixer& mixer) { mixer.setGain(gain); });
}

}  // namespace engine
