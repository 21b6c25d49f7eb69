// SPDX-License-Identifier: MIT
#pragma once

#include "game/promotion/app_slots.h"
#include "game/view/sui_view.h"

namespace engine {
class EventListenerTouchOneByOne;
}

// TuiChu = exit. The exit dialog the back key opens, named "tuichu_view" while it is in the
// scene: up to three exit-list applications, a quit button "tuichu", a close button "close" and
// "more_apps", which opens the more-games panel above it.
class TuiChuView : public SUIView, public AppSlots {
 public:
  static TuiChuView* create();

  void onRun() override;
  // Claims every touch, so nothing under the dialog reacts while it is open.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

  // Fills the slots once the exit list is loaded (the poll step).
  void getHttp();
  // Fills the next slot.
  void addIcon();
  // Places `app` (currentIndex of the exit list) into `slot`, or waits for its icon.
  void addIcon(engine::Node* slot, const APP_TYPE& app);

 private:
  engine::Node* part(const char* name) const;
  void startFilling();

  engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
