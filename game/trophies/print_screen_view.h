// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The photo popup of the save button: shows the captured screen in a frame, hands it to the
// gallery on "photo" and closes on "close". It swallows every touch while it is open.
class PrintScreenView : public MivoBaseView {
 public:
  static PrintScreenView* create();

  // Hides the banner, plays the camera sound and builds the popup round a fresh capture.
  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  bool getBannerWasVisible() const { return bannerWasVisible; }

 private:
  // The direct child `name` of the layout root; null without one.
  engine::Node* part(const char* name) const;

  bool bannerWasVisible = false;
};
