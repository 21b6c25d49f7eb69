// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/toolkit/move_tool_view.h"

// The makeup step's tool panel of six pages: eyebrow pencils, eyelash brushes, the eyeshadow
// brush, the eyeliner, the blush brush and lipsticks paint on the face with the painting
// engine; the eye tool and the colour boxes (hezi) are tapped to open their lists.
class MakeUpToolView : public MoveToolView {
 public:
  static MakeUpToolView* create();

  void onRun() override;

  void onToolClick(engine::Touch* touch) override;
  bool onToolDropBegan(engine::Touch* touch) override;
  void onToolDropMoved(engine::Touch* touch) override;
  void onToolDropEnded(engine::Touch* touch) override;
  void onDropEndCallBack(engine::Touch* touch) override;
  void onDecodePage() override;

  // Shows the chosen colour or style on a brush's tip ("tou").
  void onAddJieMao(const std::string& name);
  void onAddYanYing();
  void onAddYanXian();
  void onAddSaiHong();
  // The tip pictures of the chosen colours (read from the game state alone).
  static std::string getJieMaoTou(const std::string& name);
  static std::string getYanYingTou();
  static std::string getYanXianTou();
  static std::string getSaiHongTou();
  // Every tip picture of the chosen colours, for decoding while the switch is covered.
  static std::vector<std::string> tipPictures();
};
