#pragma once

#include "game/view/sui_view.h"

// TuiChu = exit. The exit dialog the back key opens. Stand-in: a dimmed panel with a quit
// button "tuichu" (asks the platform to end the application) and a close button "close"; the
// promotion work replaces it with the dialog that also recommends applications.
class TuiChuView : public SUIView {
 public:
  static TuiChuView* create();

  void onRun() override;
  // Claims every touch, so nothing under the dialog reacts while it is open.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
