#include "game/view/sound_manager.h"

#include "engine/services/audio.h"
#include "game/state/process_singletons.h"

MivoSoundManager* MivoSoundManager::getInstance() {
  return processSingleton<MivoSoundManager>();
}

void MivoSoundManager::onPlayEffect(const std::string& file) {
  engine::Audio::instance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
