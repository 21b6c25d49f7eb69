// SPDX-License-Identifier: MIT
#include "game/view/ui_view.h"

// Ties the popup's touch listener to its time on stage: attached ahead of the base onEnter,
// detached ahead of the base onExit.
MivoUIView* MivoUIView::create() {
  return createView<MivoUIView>();
}

void MivoUIView::clearEvent(bool disable) {
  touchListener.setDisabled(disable);
}

void MivoUIView::onEnter() {
  touchListener.attach(this);
  engine::Node::onEnter();
}

void MivoUIView::onExit() {
  touchListener.detach();
  engine::Node::onExit();
}
