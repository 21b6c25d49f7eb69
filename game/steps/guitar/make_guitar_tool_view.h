// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/base/geometry.h"
#include "game/toolkit/tool_view.h"

// The sub-step of the guitar build; each one has its own active tools in the strip.
enum GUITAR_STEP : int {
  GUITAR_STEP_DAO = 1,        // knife: trace the cutting line
  GUITAR_STEP_SHIYINQI = 2,   // the two pickups
  GUITAR_STEP_QINQIAO = 3,    // bridge
  GUITAR_STEP_QINBING = 4,    // neck
  GUITAR_STEP_QINTOU = 5,     // head
  GUITAR_STEP_QINXIAN = 6,    // strings, one at a time through the winder
  GUITAR_STEP_QINBEIDAI = 7,  // strap
  GUITAR_STEP_DRESS = 8,      // decoration tools, tapped
};

class MakeGuitarView;

// The guitar screen's tool strip: one row of four pages (knife, pickups, bridge | neck, head,
// strings | strap | the four decoration tools). It runs the build in its fixed order and the
// cutting line, whose dots must be reached by the knife's tip in order.
class MakeGuitarToolView : public ToolView {
 public:
  static MakeGuitarToolView* create();

  void onRun() override;
  // Moves the strip to the step's page and makes only the step's tools active.
  void setCurrentStep(GUITAR_STEP step);
  // The knife's tip at the world point: reaches the next dot of the cutting line if it is
  // there, and starts the automatic cut once the line is closed.
  void decodeDian(engine::Vec2 point);
  // The cut runs by itself along the line's path markers, then the off-cut is lifted.
  void addDaoAction();
  // The dot to reach next grows and shrinks until it is reached.
  static void onDianPulse(engine::Node* dot);

  bool onToolDropBegan(engine::Touch* touch) override;
  void onToolDropMoved(engine::Touch* touch) override;
  void onToolDropEnded(engine::Touch* touch) override;
  void onDropEndCallBack(engine::Touch* touch) override;
  void onToolClick(engine::Touch* touch) override;

  GUITAR_STEP getCurrentStep() const { return currentStep; }
  int32_t getCutCount() const { return cutCount; }

 private:
  MakeGuitarView* getGuitarView() const;
  // A node of the screen's layout by path ("qin2/qinbing"); null when missing.
  engine::Node* screenNode(const char* path) const;
  // A successful drop on `target`: the copy hides, the target shows with a burst and a pop.
  void placeOn(engine::Node* target);
  // Whether `target` may take the dropped part: under the finger and still empty.
  bool takes(engine::Node* target, engine::Vec2 point);

  // The number of the next dot to reach.
  int32_t cutCount = 1;
  GUITAR_STEP currentStep = GUITAR_STEP_DAO;
};
