// SPDX-License-Identifier: MIT
#include "game/view/sound_manager.h"

#include <algorithm>

#include "engine/services/audio.h"

namespace {

// Every effect of the game plays at the recorded speed, centred, at full volume.
constexpr float kPitch = 1.0f;
constexpr float kPan = 0.0f;
constexpr float kGain = 1.0f;

engine::Audio& audio() {
  return engine::Audio::instance();
}

}  // namespace

MivoSoundManager* MivoSoundManager::getInstance() {
  return processSingleton<MivoSoundManager>();
}

void MivoSoundManager::onPlayBgSound(const std::string& file) {
  audio().playMusic(file, true);
  // Stopped rather than paused: switching sound on again only resumes paused music, so this
  // track stays silent until the home screen starts it anew.
  if (!soundOn) audio().stopMusic(false);
}

void MivoSoundManager::onPreloaderBgSound(const std::string& file) {
  audio().preloadMusic(file);
}

void MivoSoundManager::onStopSound() {
  soundOn = false;
  audio().stopAllEffects();
  loopEffects.clear();
  audio().pauseMusic();
}

void MivoSoundManager::onPlaySound() {
  soundOn = true;
  audio().resumeMusic();
}

void MivoSoundManager::onPlayEffect(const std::string& file) {
  if (!soundOn) return;
  audio().playEffect(file, false, kPitch, kPan, kGain);
}

void MivoSoundManager::onPreloadEffect(const std::string& file) {
  audio().preloadEffect(file);
}

void MivoSoundManager::onStopAllEffect() {
  audio().stopAllEffects();
}

void MivoSoundManager::onPlayLoopEffect(const std::string& file) {
  if (!soundOn) return;
  loopEffects.push_back({file, audio().playEffect(file, true, kPitch, kPan, kGain)});
}

void MivoSoundManager::onStopLoopEffect(const std::string& file) {
  auto found = std::find_if(loopEffects.begin(), loopEffects.end(),
                            [&](const LOOPEFFECT& loop) { return loop.name == file; });
  if (found == loopEffects.end()) return;
  audio().stopEffect(found->id);
  loopEffects.erase(found);
}

void MivoSoundManager::onHoldBgSound() {
  bgHeld = true;
  audio().pauseMusic();
}

void MivoSoundManager::onReleaseBgSound() {
  if (!bgHeld) return;
  bgHeld = false;
  if (soundOn) audio().resumeMusic();
}
