// SPDX-License-Identifier: MIT
#include "game/app/bg_layer.h"

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/app/layer_singleton.h"
#include "game/promotion/exit_view.h"

MivoBgLayer* MivoBgLayer::getInstance() {
  return layerInstance<MivoBgLayer>();
}

void MivoBgLayer::onEnter() {
  engine::Layer::onEnter();
  keyListener_ = engine::EventListenerKeyboard::create();
  keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    onKeyReleased(key, event);
  };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
      keyListener_, this);
}

void MivoBgLayer::onExit() {
  if (keyListener_) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(keyListener_);
    keyListener_ = nullptr;
  }
  engine::Layer::onExit();
}

void MivoBgLayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key != engine::KeyCode::BACK) return;
  // While consent is missing the consent screen shows and the back key does nothing.
  if (!engine::Settings::instance().getBool("yinsi_agree", false)) return;
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene || scene->getChildByName("tuichu_view")) return;
  engine::Node* dialog = TuiChuView::create();
  if (!dialog) return;
  dialog->setName("tuichu_view");
  // A direct child of the scene added after the five layers draws above all of them.
  scene->addChild(dialog);
}
