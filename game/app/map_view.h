// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The map between the steps: six step buttons on an animated landscape, grey covers over the
// steps not open yet (with a shrinking cover and a burst on a step's first visit), wobbling
// trees and twinkling stars. Tapping an open step pops it and switches to that step's screen;
// after that the map takes no more touches.
class MapView : public MivoBaseView {
 public:
  static MapView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Hides or animates away the covers of the open steps and shows their extra nodes.
  void onShowHui();
  // One random tree of the ten wobbles (every 0.5 s).
  void onShuAction();
  // Every star twinkles forever, each to a size of its own.
  void onXingXing();
  // Acts on the step the touch chose: a closed one is ignored, an open one opens its screen.
  void onSeleteScene();

 private:
  engine::Node* part(const std::string& name) const;
};
