// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The award popup: the newest trophy grows out of turning light rays with confetti and music,
// and after 4 s the game moves on to the trophy room. It takes every touch while it is shown.
class TrophyOpenView : public MivoBaseView {
 public:
  static TrophyOpenView* create();

  void onRun() override;
  // Claims every touch: nothing under the popup reacts while it is shown.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Reveals the trophy numbered by the trophy level; a level without a trophy reveals nothing.
  void onJiangBei();

 private:
  engine::Node* part(const std::string& name) const;
};
