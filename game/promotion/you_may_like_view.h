// SPDX-License-Identifier: MIT
#pragma once

#include "game/promotion/app_slots.h"
#include "game/view/base_view.h"

// CaiNiXiHuan = you may like. The popup of random popular applications that the stage show
// opens; the show stays frozen while it is open. Named "cai_view" while it is in the scene.
class CaiNiXiHuanView : public MivoBaseView, public AppSlots {
 public:
  static CaiNiXiHuanView* create();

  void onRun() override;
  // Claims every touch, so nothing of the show reacts while it is open.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

  // Pauses / resumes node and all its descendants (their actions and scheduled updates).
  static void game_pause(engine::Node* node);
  static void game_resume(engine::Node* node);

  // Fills the slots once the popular list is loaded (the poll step).
  void getHttp();
  // Fills the next slot.
  void addIcon();
  // Places `app` (currentIndex of the popular list) into `slot`, or waits for its icon.
  void addIcon(engine::Node* slot, const APP_TYPE& app);

 private:
  engine::Node* kuangRoot() const;
  engine::Node* bgPart(const char* name) const;
  void startFilling();
  void moveSpinnerTo(engine::Node* slot);
};
