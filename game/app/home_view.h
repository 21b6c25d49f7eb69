// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The home (title) screen: the title drops in with a squash, the start button pops up and
// pulses, the singer blinks, and the corner buttons of rating, promotion and policy sit around
// it. Pressing start leads to the map 0.4 s later; every touch after that press is refused.
class HomeView : public MivoBaseView {
 public:
  static HomeView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // The title's drop and the start button's appearance and pulse.
  void onTitleStart();
  // The blink: the closed eyelid shows for 0.1 s every 2.1 s.
  void onEye();
  // The press on start: sound, sparkles, a pop, then the switch to the map.
  void onStart();

 private:
  engine::Node* part(const char* name) const;
  void addCornerViews();

  float startScale = 1;
};
