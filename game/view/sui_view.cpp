// SPDX-License-Identifier: MIT
#include "game/view/sui_view.h"

// Keeps the touch listener registered only between onEnter and onExit, changing it before the base
// call each time.
SUIView* SUIView::create() {
  return createView<SUIView>();
}

void SUIView::clearEvent(bool disable) {
  touchListener.setDisabled(disable);
}

void SUIView::onEnter() {
  touchListener.attach(this);
  engine::Node::onEnter();
}

void SUIView::onExit() {
  touchListener.detach();
  engine::Node::onExit();
}
