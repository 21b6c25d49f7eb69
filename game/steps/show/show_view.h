// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/geometry.h"
#include "game/steps/portrait/save_face_view.h"

// The stage show, the last step: the singer in everything chosen on the way, with the made-up
// face and the instruments she built, on a stage before a cheering crowd while big sparkles
// burst around her. She can be dragged about the stage and turned round with a tap.
class ShowView : public SaveFaceView {
 public:
  static ShowView* create();

  void onRun() override;
  // Claims a touch that starts on the singer.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Moves the singer with the finger.
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  // A tap (at most 10 units on both axes) turns her the other way.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  ShowView() = default;

 private:
  engine::Node* girl() const;
  // One big sparkle burst at a random point of the window.
  void addBigSparkle();
  // The instruments are on stage only once their steps are open.
  void showOpenInstruments();

  engine::Vec2 touchStart;  // where the current touch began, world coordinates
  engine::Vec2 lastTouch;   // where the finger was at the previous move
};
