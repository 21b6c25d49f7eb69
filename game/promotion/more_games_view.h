// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "game/app/reader_manager.h"
#include "game/view/base_view.h"

// The animated more-games button of the home screen: its icon cycles through seven pictures,
// sparkles run round its edge, and the bubble cluster "addMoreView" hangs behind it. A tap
// opens the more-games panel.
class MoreGamesView : public MivoBaseView {
 public:
  static MoreGamesView* create();

  void onRun() override;
  // Claims the touch only when the button "moregames" is hit.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Opens the more-games panel on the running scene.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  // The button's texture, cycling icon and sparkles.
  void addAction();

  // The shared icon counter (1 to 7) every more-games button advances every 0.75 s.
  static int32_t getIconCounter();
  static void setIconCounter(int32_t counter);

 protected:
  // Adds the button layout `file` and returns its sprite "moregames" (null when missing).
  engine::Node* addButton(const char* file, ALIGNTYPE align, SCALETYPE scale);
};
