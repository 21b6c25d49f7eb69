// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/tool_view.h"

// A tool panel over several pages that the player swipes sideways, with a row of page dots.
// The groups of "tool" are the pages "tool1", "tool2", … laid out 680 units apart along x, so
// that "tool" at x = (1 - k) × 680 shows page k; the UINode's child "bg" is the panel's
// background, and a touch on it swipes the pages.
class MoveToolView : public ToolView {
 public:
  static MoveToolView* create();

  // The page shown changed: the step refreshes what belongs to it. Empty here.
  virtual void onDecodePage();
  virtual int getMaxPage() const { return maxPage; }
  virtual void setMaxPage(int pages) { maxPage = pages; }
  virtual int getCurrentPage() const { return currentPage; }
  virtual void setCurrentPage(int page) { currentPage = page; }
  virtual int getLastPage() const { return lastPage; }
  virtual void setLastPage(int page) { lastPage = page; }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // Moves "tool" to show the current page (0.2 s; at the first showing, unanimated, the pages
  // run past from the last one in 1 s) and redraws the page dots.
  void onInitPage(bool animated);

  // The node holding the page dots; null until the first onInitPage.
  engine::Node* getPageIndicator() const { return pageIndicator; }

 protected:
  engine::Node* pageIndicator = nullptr;
  int maxPage = 1;
  int currentPage = 1;
  int lastPage = 1;
};
