// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/toolkit/move_tool_view.h"

class MaskView;

// The face-care tool panel: six pages of fourteen tools that wash, dry, comb and tie the hair
// and clean, mend, mask and cream the face. It works on the head of its parent MaskView.
class MaskToolView : public MoveToolView {
 public:
  static MaskToolView* create();

  void onRun() override;
  void onExit() override;

  bool onToolDropBegan(engine::Touch* touch) override;
  void onToolDropMoved(engine::Touch* touch) override;
  void onToolDropEnded(engine::Touch* touch) override;
  void onDropEndCallBack(engine::Touch* touch) override;
  void onToolClick(engine::Touch* touch) override;
  void onCloseEye(bool close) override;
  void onDecodePage() override;

  const std::vector<bool>& getUsedTools() const { return usedTools; }
  int getMoveCount() const { return moveCount; }
  bool getIsFinished() const { return isFinished; }

 protected:
  std::vector<bool> usedTools;
  int moveCount = 0;
  bool isFinished = false;

 private:
  MaskView* maskView() const;
  // A node of the head by name; null when the head or the node is missing.
  engine::Node* part(const std::string& name) const;
  // The tool number of the lifted tool, or -1.
  int liftedTool() const;
  // Where the lifted tool works: the finger moved by the tool's share of the floating copy.
  engine::Vec2 tipOf(engine::Touch* touch, int tool) const;
  void addExtras(engine::Touch* touch, int tool);
  // Marks a tool as used with a small tick.
  void addUsedTick(engine::Node* tool);
  void onFinish();

  void onShampoo(engine::Vec2 finger);
  void onHairShower(engine::Vec2 tip);
  void onHairDryer(engine::Vec2 tip);
  void onComb(engine::Vec2 tip);
  void onFaceShower(engine::Vec2 tip);
  void onTowel(engine::Vec2 finger);
  void onNeedle(engine::Vec2 tip);
  void onDisinfectant(engine::Vec2 tip);
  void onSpongeSlices(engine::Vec2 finger);
  void onRubbedOnFace(engine::Vec2 finger);
  // Wets every dry patch of `container` within 200 of `tip`.
  void onWetPatches(engine::Node* container, engine::Vec2 tip);
  // Dries every wet patch of `container` within `size` of `point`.
  void onDryPatches(engine::Node* container, engine::Vec2 point, float size);
};
