// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/toolkit/drop_view.h"

// When a press on a tool becomes a drag; any other value: tools can only be tapped.
enum TOOL_DROP_TYPE : int {
  TOOL_DROP_FREE = 1,  // at the first finger move
  TOOL_DROP_PULL = 2,  // once pulled 60 (scaled) up out of a horizontal panel, left out of a
                       // vertical one
};

// The home of one tool, recorded when its panel enters the scene.
struct TOOLPOSITION {
  std::string name;
  int tag = 0;
  engine::Vec2 position;  // in the tool's parent
};

// A tool panel from a layout: its UINode's child "tool" holds groups of tool nodes. It tells
// which tool a touch starts on, when a press becomes a drag and a tap from a drag, puts tools
// back home, and runs small tool animations and the open/closed boxes. A step derives its own
// panel and overrides the drag and click hooks.
//
// In the groups, "noclick" nodes are decoration, "yingzi" is the shadow of the tool with the
// same tag and "bg" is claimed but never dragged or clicked; neither of the first two is
// picked. A box is a pair of tools named base + one separator + "kai" (open) / "guan" (closed).
class ToolView : public MivoDropView {
 public:
  static ToolView* create();

  // The press on the ClickNode became a drag: returns whether the tool is taken (the step
  // lifts it with onDropBegin then). Refuses here.
  virtual bool onToolDropBegan(engine::Touch* touch);
  virtual void onToolDropMoved(engine::Touch* touch);
  virtual void onToolDropEnded(engine::Touch* touch);
  // A tap on the ClickNode.
  virtual void onToolClick(engine::Touch* touch);
  // Called with true when a tool is lifted and with false when it is released.
  virtual void onCloseEye(bool close);
  // The box of base `name` was opened (hezi: box).
  virtual void onOpenHeZi(const std::string& name);
  // The box of base `name` was closed (hezi: box).
  virtual void onCloseHezi(const std::string& name);
  virtual bool getIsVertical() const { return isVertical; }
  virtual void setIsVertical(bool vertical) { isVertical = vertical; }
  virtual TOOL_DROP_TYPE getDropType() const { return dropType; }
  virtual void setDropType(TOOL_DROP_TYPE type) { dropType = type; }

  // The base view's enter step, then the home of every tool is recorded.
  void onEnter() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Every tool stops, shows and goes back to its recorded home.
  void onInitTool();
  // The ClickNode jumps once in place (0.5 s, height 50); its shadows hide meanwhile.
  void onToolClickJump();
  // The ClickNode rises by 50 in 0.5 s; its shadows hide.
  void onToolClickMove();
  // Puts every tool home, then the first tool named `name` jumps in place forever, its
  // shadows hidden: it points at the tool that goes with a chosen item.
  void onForeverJumpTool(const std::string& name);
  // Opens or closes the boxes after a tap on `node`; with null every box shows closed.
  void onDecodeHeZiState(engine::Node* node);

  const std::vector<TOOLPOSITION>& getToolPositions() const { return toolPositions; }

 protected:
  // Whether a touch at `point` (world) is on `tool`, also while it waits for its copy to land.
  bool hitsTool(engine::Node* tool, engine::Vec2 point);
  // Calls `visit` for every tool node of every group of "tool", groups and tools in order.
  void forEachTool(const std::function<void(engine::Node*)>& visit) const;

  engine::Vec2 touchBeganPoint;
  std::vector<TOOLPOSITION> toolPositions;
  bool isVertical = false;
  TOOL_DROP_TYPE dropType = TOOL_DROP_PULL;
};
