// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "game/app/current_scene.h"
#include "game/state/process_singletons.h"

namespace engine {
class Node;
}

// Screen switching, the scale factors that fit the 680 x 1024 design size to the window, and a
// few geometric queries of hit tests and layouts. W x H is the window size at the time of a call.
class MivoScreenManager {
 public:
  static MivoScreenManager* getInstance();

  // Switches to `scene`: tears the current screen down and builds the new one, at once or
  // behind the loading view when `loading` is set (then the new screen appears 1.1 s later,
  // on the way to the map 0.7 s after the platform's native advert has closed).
  void changeScene(CURRENTSCENE scene, bool loading);
  // Builds the view of the current scene into the main layer (the last step of a switch).
  void loadingCallBack();
  CURRENTSCENE getCurrentScene() const { return currentScene; }
  // True from a changeScene until its new screen is built: a timed switch of a popup then
  // leaves the choice already made alone.
  bool isChangingScene() const { return changing; }

  // max(W/w, H/h): covers the window, may crop.
  float getScreenBigScale(float w, float h) const;
  // min(W/w, H/h): fits inside the window.
  float getScreenSmallScale(float w, float h) const;
  float getScreenFullScaleX(float w) const;
  float getScreenFullScaleY(float h) const;
  float getScreenBigScale680_1024() const { return getScreenBigScale(680, 1024); }
  float getScreenSmallScale680_1024() const { return getScreenSmallScale(680, 1024); }
  float getScreenFullScaleX680_1024() const { return getScreenFullScaleX(680); }
  float getScreenFullScaleY680_1024() const { return getScreenFullScaleY(1024); }

  // The product of the x scales of node and all its ancestors: its horizontal scale on screen.
  float getScreenNodeScaleX(const engine::Node* node) const;
  float getScreenNodeScaleY(const engine::Node* node) const;
  // True when every ancestor of node (not node itself) is visible.
  bool getScreenNodeVisible(const engine::Node* node) const;
  // True on tall, narrow windows (W/H <= 0.58), where some screens lift their content.
  bool getOffsetMoveUp() const;

 private:
  MivoScreenManager() = default;
  friend MivoScreenManager* processSingleton<MivoScreenManager>();

  CURRENTSCENE currentScene = SCENE_NONE;
  bool changing = false;
};
