// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"
#include "game/view/popup_touch_listener.h"

// A popup base that takes every touch first (the customer-service popup): its listener has
// fixed priority -4, and it runs no effect counter.
class MivoUIView : public MivoBaseView {
 public:
  static MivoUIView* create();

  // Disables the popup's touches when `disable` is true, enables them when false.
  virtual void clearEvent(bool disable);

  void onEnter() override;
  void onExit() override;

 protected:
  PopupTouchListener touchListener;
};
