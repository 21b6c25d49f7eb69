// SPDX-License-Identifier: MIT
#include "host/layout_preview.h"

#include <cstdio>

#include "engine/scene/scene.h"
#include "game/app/mivo_main.h"
#include "game/app/reader_manager.h"

namespace host {

// Builds a scene from layout files alone, without launching the game: each file is loaded through
// the game's own reader, added to the scene and reported on standard output with its final scale
// and position.
engine::Scene* createLayoutPreviewScene(const std::vector<ShownLayout>& layouts) {
  MivoMain::addSearchPaths();  // layouts name pictures as the game finds them
  engine::Scene* scene = engine::Scene::create();
  int z = 0;
  for (const ShownLayout& layout : layouts) {
    engine::Node* root = MivoReaderManager::getActionNodeFromStudio680_1024(
        layout.file, layout.align, layout.scale, true);
    // The rising z keeps the order of the list: the first file gets 0 and lies beneath the rest.
    scene->addChild(root, z++);
    std::printf("encore: showing %s, scale %.3f x %.3f at (%.1f, %.1f)\n", layout.file.c_str(),
                root->getScaleX(), root->getScaleY(), root->getPositionX(), root->getPositionY());
  }
  return scene;
}

}  // namespace host
