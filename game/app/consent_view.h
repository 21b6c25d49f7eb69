// SPDX-License-Identifier: MIT
#pragma once

#include "game/view/base_view.h"

// YinSi = privacy. The consent screen shown until the player accepts the privacy terms: the
// terms panel (agree, disagree, a link to the full policy), then the permission panel (a toggle
// for the device-permission request and a confirm button) that leads on to the logo.
class YinSiView : public MivoBaseView {
 public:
  static YinSiView* create();

  void onRun() override;
  // Claims every touch; acts on the first button hit, unless a panel is still popping in.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  bool getIsTouchEnabled() const { return isTouchEnabled; }
  void setIsTouchEnabled(bool enabled) { isTouchEnabled = enabled; }

 private:
  // The node at a path of names below UINode ("di/agree"), or null.
  engine::Node* part(const char* parent, const char* name) const;
  void onAgree();
  void onConfirm();

  bool isTouchEnabled = false;
};
