/*
 * Plays music and effects through SDL_mixer and caches decoded files by name. An effect takes a
 * free mixer channel, and its id is written to channelIds at that channel's index; stopping and
 * querying search this list, so an id stops working once a later effect takes over its channel.
 * The list must stay as long as the number of channels allocated in the mixer. A file that fails
 * is logged once, and playEffect then answers 0.
 */
#include "engine/services/audio/sdl_mixer/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "engine/base/log.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;
// The game's sounds are made at 22,050 Hz: mixing at their own rate loses nothing and keeps
// each decoded effect half the size it takes at 44,100 Hz (the system resamples the output).
constexpr int kMixRate = 22050;
// About 23 ms a buffer on a real device; 3 ms on SDL's silent dummy device (below).
constexpr int kBufferSamples = 512;
constexpr int kSilentBufferSamples = 64;

}  // namespace

struct SdlMixerAudio::State {
  // Both caches own their data: an entry must be freed with the matching Mix_Free call when it is
  // dropped, and not while it can still be playing.
  std::map<std::string, Mix_Music*> tracks;
  std::map<std::string, Mix_Chunk*> chunks;
  std::vector<EffectId> channelIds;  // the id each channel last started
  std::set<std::string> reported;    // files already logged as unplayable
  EffectId nextId = 1;
  bool pitchReported = false;

  void reportOnce(const std::string& file, const char* what) {
    // One set serves loading and playing, so a file logged for one failure stays silent for the
    // other.
    if (reported.insert(file).second)
      log("audio: cannot %s %s: %s", what, file.c_str(), Mix_GetError());
  }

  // The cached data of `file`, loading it on first use; null (logged once) when it fails.
  template <typename Data>
  Data* cached(std::map<std::string, Data*>& cache, const std::string& file,
               Data* (*load)(const char*), const char* what) {
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    // A failure is not cached, so the next request tries to load the file again.
    Data* data = path.empty() ? nullptr : load(path.c_str());
    if (!data) {
      // No SDL call has failed in this case, so without this the log would show an old, unrelated
      // error.
      if (path.empty()) Mix_SetError("file not found");
      reportOnce(file, what);
      return nullptr;
    }
    cache[file] = data;
    return data;
  }
  Mix_Music* track(const std::string& file) {
    return cached(tracks, file, Mix_LoadMUS, "load music");
  }
  Mix_Chunk* chunk(const std::string& file) {
    // The unary plus turns the lambda into a plain function pointer, which the template needs to
    // deduce Data.
    return cached(
        chunks, file, +[](const char* path) { return Mix_LoadWAV(path); }, "load effect");
  }

  // A channel that is neither sounding nor paused, growing the pool when all are busy.
  int freeChannel() {
    int count = static_cast<int>(channelIds.size());
    for (int channel = 0; channel < count; ++channel) {
      // Mix_Playing answers nonzero for a paused channel too, so a paused effect keeps its place.
      if (!Mix_Playing(channel)) return channel;
    }
    // The pool doubles from 16 to 32 to 64 and then stops. The first new channel's index equals
    // the old count: growing from 16 returns channel 16.
    if (count >= kMostChannels) return -1;
    channelIds.resize(std::min(count * 2, kMostChannels), 0);
    Mix_AllocateChannels(static_cast<int>(channelIds.size()));
    return count;
  }
};

std::unique_ptr<Audio> Audio::createDesktop() {
  std::string error;
  if (auto audio = SdlMixerAudio::open(&error)) return audio;
  log("audio: no audio device (%s); sounds are recorded, not played", error.c_str());
  return std::make_unique<RecordingAudio>();
}

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // SDL's silent dummy device (headless runs) sleeps a whole buffer between wakes, and closing
  // waits for that sleep: a short buffer there keeps the exit quick.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool silent = driver && std::strcmp(driver, "dummy") == 0;
  if (Mix_OpenAudio(kMixRate, MIX_DEFAULT_FORMAT, 2,
                    silent ? kSilentBufferSamples : kBufferSamples) != 0) {
    // The error text is read before the shutdown calls, which could replace it.
    if (error) *error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  // The id list and the mixer's pool start at the same size, and freeChannel grows them together.
  state->channelIds.assign(kFirstChannels, 0);
  Mix_AllocateChannels(kFirstChannels);
  return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(std::move(state)));
}

SdlMixerAudio::SdlMixerAudio(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlMixerAudio::~SdlMixerAudio() {
  // Playback halts before its data is freed, and the data is freed while the mixer is still open.
  // The rest undoes open in reverse order.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [file, chunk] : state_->chunks) Mix_FreeChunk(chunk);
  for (auto& [file, music] : state_->tracks) Mix_FreeMusic(music);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::playMusic(const std::string& file, bool loop) {
  Mix_Music* music = state_->track(file);
  // When the file cannot be loaded, the track already playing goes on.
  if (!music) return;
  // Here the number counts plays, so 1 means once; in Mix_PlayChannel it counts repeats, so once
  // is 0. In both, -1 loops without end.
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) state_->reportOnce(file, "play music");
}

void SdlMixerAudio::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  if (!releaseData) return;
  // Releasing empties the whole music cache, including tracks that were preloaded and not yet
  // played. The halt above must come first.
  for (auto& [file, music] : state_->tracks) Mix_FreeMusic(music);
  state_->tracks.clear();
}

void SdlMixerAudio::pauseMusic() {
  Mix_PauseMusic();
}
void SdlMixerAudio::resumeMusic() {
  Mix_ResumeMusic();
}
void SdlMixerAudio::preloadMusic(const std::string& file) {
  state_->track(file);
}
bool SdlMixerAudio::isMusicPlaying() const {
  return Mix_PlayingMusic() != 0;
}

Audio::EffectId SdlMixerAudio::playEffect(const std::string& file, bool loop, float pitch,
                                          float pan, float gain) {
  if (pitch != 1.0f && !state_->pitchReported) {
    state_->pitchReported = true;
    log("audio: effect pitch is not supported here; %s plays at its recorded speed", file.c_str());
  }
  Mix_Chunk* chunk = state_->chunk(file);
  if (!chunk) return 0;
  int channel = state_->freeChannel();
  if (channel < 0) return 0;  // every channel busy: the effect is dropped, as on a phone

  pan = std::clamp(pan, -1.0f, 1.0f);
  // The side panned away from gets quieter while the other stays full: pan 0.5 gives left 127 and
  // right 255, and pan 0 gives 255 on both.
  auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
  auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
  Mix_SetPanning(channel, left, right);
  // Set for each effect because a channel keeps its last volume, and before the start so that the
  // first samples are right. Gain 0.5 gives half of MIX_MAX_VOLUME.
  Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    state_->reportOnce(file, "play effect");
    return 0;
  }
  EffectId id = state_->nextId++;
  // When the counter wraps around it skips 0, which means "no effect" to callers and "no id" in
  // channelIds.
  if (state_->nextId == 0) state_->nextId = 1;
  state_->channelIds[static_cast<size_t>(channel)] = id;
  return id;
}

bool SdlMixerAudio::isEffectPlaying(EffectId id) const {
  // Channels without an effect hold 0, so a search for it could match one of them.
  if (id == 0) return false;
  auto& ids = state_->channelIds;
  auto found = std::find(ids.begin(), ids.end(), id);
  // An id stays in the list after its effect has played out, so the channel itself must be asked
  // as well.
  return found != ids.end() && Mix_Playing(static_cast<int>(found - ids.begin()));
}

void SdlMixerAudio::stopEffect(EffectId id) {
  // This check also guarantees that the search below finds the id.
  if (!isEffectPlaying(id)) return;
  auto& ids = state_->channelIds;
  auto channel = std::find(ids.begin(), ids.end(), id) - ids.begin();
  Mix_HaltChannel(static_cast<int>(channel));
  ids[static_cast<size_t>(channel)] = 0;
}

void SdlMixerAudio::stopAllEffects() {
  // For the mixer, -1 means all channels, here and in the pause and resume calls.
  Mix_HaltChannel(-1);
  std::fill(state_->channelIds.begin(), state_->channelIds.end(), 0);
}

void SdlMixerAudio::pauseAllEffects() {
  Mix_Pause(-1);
}
void SdlMixerAudio::resumeAllEffects() {
  Mix_Resume(-1);
}
void SdlMixerAudio::preloadEffect(const std::string& file) {
  state_->chunk(file);
}

void SdlMixerAudio::unloadEffect(const std::string& file) {
  auto found = state_->chunks.find(file);
  if (found == state_->chunks.end()) return;
  for (int channel = 0; channel < static_cast<int>(state_->channelIds.size()); ++channel) {
    // Mix_GetChunk gives the last chunk a channel used, even after it ended, so idle channels can
    // match; halting those does no harm. Channels must let go of the chunk before it is freed.
    if (Mix_GetChunk(channel) == found->second) {
      Mix_HaltChannel(channel);
      state_->channelIds[static_cast<size_t>(channel)] = 0;
    }
  }
  Mix_FreeChunk(found->second);
  state_->chunks.erase(found);
}

}  // namespace engine
