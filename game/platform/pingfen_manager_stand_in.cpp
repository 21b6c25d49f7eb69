// Stand-in until the rating prompt is built: the map already asks, and no prompt opens.
#include "game/platform/pingfen_manager.h"

PingFenManager* PingFenManager::getInstance() {
  return processSingleton<PingFenManager>();
}

bool PingFenManager::check_add_pingfen() {
  return false;
}
