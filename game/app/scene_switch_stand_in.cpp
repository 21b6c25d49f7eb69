// Stand-in for screen switching until the scene table and the loading view exist: the switch
// records the scene and empties the main and background layers; no screen view is built yet.
#include "engine/base/log.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"

void MivoScreenManager::changeScene(CURRENTSCENE scene, bool loading) {
  currentScene = scene;
  if (MivoMainLayer* main = MivoMainLayer::getInstance()) main->removeAllChildren();
  if (MivoBgLayer* bg = MivoBgLayer::getInstance()) bg->removeAllChildren();
  engine::log("changeScene %d (loading %d): no screen view to build yet", scene, loading);
}
