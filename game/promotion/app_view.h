#pragma once

#include "game/view/sui_view.h"

// The full more-games panel, named "app_view" while it is in the scene; it takes touches before
// an exit dialog or another panel below it. Stand-in until the panel is built: a plain panel
// "di" with a close button "close".
class AppView : public SUIView {
 public:
  static AppView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

 private:
  engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
