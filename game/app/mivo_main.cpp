// SPDX-License-Identifier: MIT
#include "game/app/mivo_main.h"

#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"
#include "game/app/bg_layer.h"
#include "game/app/button_layer.h"
#include "game/app/main_layer.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/state/local_manager.h"
#include "game/steps/portrait/look_keeper.h"
#include "game/view/effect_layer.h"

namespace {

// Adds a layer to the root scene under its class name (the name only helps tests and scripts
// find it; nothing in the game looks a layer up by name).
void addLayer(engine::Scene* scene, engine::Node* layer, const char* name) {
  if (!layer) return;
  layer->setName(name);
  scene->addChild(layer, 0);
}

// A banner placeholder: a child of the root scene, hidden until the banner shows.
void addBannerSprite(engine::Scene* scene, const char* name, const char* file, engine::Vec2 anchor,
                     engine::Vec2 position) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) return;
  sprite->setName(name);
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(position);
  scene->addChild(sprite);
  sprite->setVisible(false);
}

}  // namespace

void MivoMain::addSearchPaths() {
  engine::FileUtils& files = engine::FileUtils::instance();
  files.addSearchPath("common");
  files.addSearchPath("sound");
  files.addSearchPath("particle");
}

void MivoMain::onRun() {
  addSearchPaths();

  engine::Scene* scene = engine::Scene::create();
  engine::Runtime::instance().runWithScene(scene);

  // Same z-order for all five: later layers draw above earlier ones and get touches first.
  addLayer(scene, MivoBgLayer::getInstance(), "MivoBgLayer");
  addLayer(scene, MivoMainLayer::getInstance(), "MivoMainLayer");
  addLayer(scene, MivoButtonLayer::getInstance(), "MivoButtonLayer");
  addLayer(scene, MivoEffectLayer::getInstance(), "MivoEffectLayer");
  addLayer(scene, MivoUiLayer::getInstance(), "MivoUiLayer");

  MivoLocalManager::getInstance()->onReadLocal();
  MivoLookKeeper::getInstance()->onReadLook();

  const engine::Size win = engine::Runtime::instance().getWinSize();
  const float bannerHeight = MivoSDKManager::getBannerHeight();
  addBannerSprite(scene, "banner_bg", "hei.png", {0.5f, 0}, {win.width * 0.5f, 0});
  if (engine::Node* strip = scene->getChildByName("banner_bg")) {
    // The 10 x 10 picture stretched over the full width and the banner's height.
    strip->setScaleX(win.width * 0.1f);
    strip->setScaleY(bannerHeight * 0.1f);
  }
  addBannerSprite(scene, "__ads", "ads.png", {0.5f, 1}, {win.width * 0.5f, bannerHeight});
}
