// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/layer.h"

namespace engine {
class Event;
class EventListenerKeyboard;
enum class KeyCode;
}  // namespace engine

// The root scene's bottom layer: screen backgrounds, and the back key, which opens the exit
// dialog once the player has given consent.
class MivoBgLayer : public engine::Layer {
 public:
  static MivoBgLayer* getInstance();

  // The back-key handler: opens one exit dialog "tuichu_view" above everything.
  void onKeyReleased(engine::KeyCode key, engine::Event* event);

  void onEnter() override;
  void onExit() override;

 private:
  engine::EventListenerKeyboard* keyListener_ = nullptr;
};
