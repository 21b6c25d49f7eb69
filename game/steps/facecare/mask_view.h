// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

namespace engine {
class Node;
}

// The face-care screen (mask: face mask): the singer's head in close-up, the tool panel below
// it, and eyes that blink unless a tool keeps them shut.
class MaskView : public MivoBaseView {
 public:
  static MaskView* create();

  void onRun() override;
  // Blinks forever: eyes open for 2 s (unless kept shut), then shut for 0.1 s.
  void onEye();
  // Shuts the eyes (and keeps them shut through the blinking) or opens them.
  void onCloseEye(bool close);
  // A burst of 30 twinkling stars over `node`, with its chime.
  void addXing(engine::Node* node);

  bool getEyesClosed() const { return eyesClosed; }

 protected:
  bool eyesClosed = false;
};
