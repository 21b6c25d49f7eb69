// SPDX-License-Identifier: MIT
#pragma once

#include "game/promotion/app_slots.h"
#include "game/view/base_view.h"

// The cluster of three bubbles behind the home screen's more-games button: the first bubble
// shows a new application, the other two popular ones; a tap on a bubble or its install button
// opens that application.
class AddMoreView : public MivoBaseView, public AppSlots {
 public:
  static AddMoreView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  // Whether the world point lies within diameter / 2 of node's position (in its parent's
  // space); hidden or transparent nodes and nodes under a hidden ancestor are never hit.
  bool getIsClickNodeCircle(engine::Node* node, engine::Vec2 point, float diameter);

  // Enables touches, shows the cluster and plays its timeline once.
  void play_anim();
  // Fills the slots once the lists are loaded (the poll step).
  void getHttp();
  // Fills the next bubble.
  void addIcon();
  // Places `app` (currentIndex of its list) into `bubble`, or waits for its icon.
  void addIcon(engine::Node* bubble, const APP_TYPE& app);

 private:
  bool listsLoaded() const;
  void startFilling();
  void startWobble();
  // Shows or hides a bubble together with its install button.
  void showBubble(engine::Node* bubble, bool shown);
  engine::Node* part(const char* name) const;
};
