// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/ref.h"
#include "game/view/sui_view.h"

namespace engine {
class ScrollView;
}

// YinSiZhengCeKuang = privacy-policy box. The full-screen popup that shows the policy text in a
// vertical scroll view under a close bar; while the text has not arrived it shows a spinner and
// asks for the text again every 0.5 s.
class YinSiZhengCeKuangView : public SUIView {
 public:
  static YinSiZhengCeKuangView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

  engine::Node* getUINode() const override { return UINode; }
  void setUINode(engine::Node* node) override;

  // Moves the close bar below the notch and blacks out the strip above it.
  void addBuJu();
  // Shows the text when it is there; otherwise asks for it and looks again in 0.5 s.
  void addNeiRong();

  // The close bar: the layout root holding "close" (the button) and "tiao" (the bar).
  engine::Node* getCloseNode() const { return CloseNode; }
  void setCloseNode(engine::Node* node) { CloseNode = node; }

 private:
  // Window points hidden at the top by a notch (whole points).
  static int topInset();
  engine::ScrollView* scrollView() const;
  bool bannerRuleApplies() const;

  engine::Node* CloseNode = nullptr;
  // The content is loaded at creation but placed only once the text is there; holding it
  // keeps UINode valid in between.
  engine::RefPtr<engine::Node> heldUINode_;
};
