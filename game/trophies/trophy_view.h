// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// The trophy room: every earned trophy stands on a shelf and can be dragged to a new place,
// which is remembered across runs; trophies not earned yet show as grey silhouettes.
class TrophyView : public MivoBaseView {
 public:
  static TrophyView* create();

  void onRun() override;
  // Picks up the lowest-numbered earned trophy under the finger.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // The trophy's anchor follows the finger.
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Shows the earned trophies and the silhouettes of the others, sparkles at the newest trophy
  // once after an award.
  void showOpenTrophy();
  // Records node's position (truncated to whole points) when it is one of the four trophies,
  // then writes the stored state in any case.
  void changeTrophy(engine::Node* node);

 private:
  engine::Node* part(const std::string& name) const;
};
