// SPDX-License-Identifier: MIT
#pragma once

#include "game/steps/microphone/microphone_types.h"
#include "game/toolkit/tool_view.h"

// The microphone step's tool strip: five pages of tools in build order, and the whole build.
// Only the current step's tools are active (full opacity, white); the others are greyed. The
// build keeps no state of its own: the tools' and targets' opacities carry it.
class MakeMicrophoneToolView : public ToolView {
 public:
  static MakeMicrophoneToolView* create();

  void onRun() override;
  // Shows the step's page and makes its tools the only active ones.
  void setCurrentStep(MICROPHONE_STEP step);

  // Lifts the pressed tool when it is active, with the step's picture and hint.
  bool onToolDropBegan(engine::Touch* touch) override;
  // The iron solders every placed component its tip passes over.
  void onToolDropMoved(engine::Touch* touch) override;
  // A part let go on its empty target is placed, and the build moves on.
  void onToolDropEnded(engine::Touch* touch) override;
  void onDropEndCallBack(engine::Touch* touch) override;
  // The decoration tools open their lists; the other active tools jump to show they are dragged.
  void onToolClick(engine::Touch* touch) override;

 private:
  // The screen's build area (the screen's UINode), null outside the screen.
  engine::Node* buildArea() const;
  engine::Node* boardPart(const std::string& name) const;
  engine::Node* targetOf(const std::string& tool) const;
  void solderUnder(engine::Vec2 tip);
  // The look and sound of a fresh joint on a component just soldered.
  void addSolderJoint(engine::Node* component);
  void revealMicrophone();
};
