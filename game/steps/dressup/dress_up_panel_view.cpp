// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_panel_view.h"

#include "engine/actions/interval_actions.h"
#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/steps/dressup/dress_up_list_view.h"
#include "game/steps/dressup/dress_up_tool_view.h"
#include "game/steps/dressup/dress_up_view.h"

namespace {

// Slides the category bar and this panel between rest and a lowered position. onTouchBegan
// remembers the button under the finger and onTouchEnded acts on its name. The bar and the list
// are reached through the parent DressUpView; without one, only the panel itself moves.
constexpr float kSlide = 0.5f;
constexpr float kBarDrop = 140;

// Open (bar at rest): "close" is offered; closed: "open".
void showButtonsFor(engine::Node* ui, bool closed) {
  if (engine::Node* close = ui->getChildByName("close")) close->setVisible(!closed);
  if (engine::Node* open = ui->getChildByName("open")) open->setVisible(closed);
}

}  // namespace

DressUpTool1View* DressUpTool1View::create() {
  return createView<DressUpTool1View>();
}

void DressUpTool1View::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      "dressup_ui1.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  setUINode(ui);
  addChild(ui);
  // The bar starts at rest, so "close" is the button on offer.
  showButtonsFor(ui, false);
}

bool DressUpTool1View::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* ui = getUINode();
  if (!ui) return false;
  for (const char* name : {"close", "open"}) {
    engine::Node* button = ui->getChildByName(name);
    if (button && getIsClickNode(button, touch->getLocation())) {
      setClickNode(button);
      return true;
    }
  }
  return false;
}

void DressUpTool1View::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* pressed = getClickNode();
  if (!pressed) return;
  if (pressed->getName() == "close") {
    // Closing by hand also hides the wardrobe list; the shoes button of the bar passes true
    // instead to keep it.
    onClose(false);
  } else if (pressed->getName() == "open") {
    onOpen();
  }
}

void DressUpTool1View::onClose(bool keepList) {
  engine::Node* ui = getUINode();
  auto* screen = dynamic_cast<DressUpView*>(getParent());
  if (!ui) return;
  // The distance follows the layout's vertical scale: at 1.5 the bar goes to -210 and the panel to
  // -105.
  const float drop = -kBarDrop * ui->getScaleY();
  if (!keepList && screen && screen->getListView()) screen->getListView()->onListVisible(false);
  if (screen && screen->getToolView()) {
    screen->getToolView()->runAction(engine::MoveTo::create(kSlide, {0, drop}));
  }
  // MoveTo aims at a fixed position, so closing twice does not push the panel further down.
  runAction(engine::MoveTo::create(kSlide, {0, drop * 0.5f}));
  showButtonsFor(ui, true);
}

// Undoes the slide only: a list hidden by onClose stays hidden until a category is chosen again.
void DressUpTool1View::onOpen() {
  engine::Node* ui = getUINode();
  auto* screen = dynamic_cast<DressUpView*>(getParent());
  if (!ui) return;
  if (screen && screen->getToolView()) {
    screen->getToolView()->runAction(engine::MoveTo::create(kSlide, {0, 0}));
  }
  runAction(engine::MoveTo::create(kSlide, {0, 0}));
  showButtonsFor(ui, false);
}
