// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_tool_view.h"

#include <string>

#include "game/app/reader_manager.h"
#include "game/steps/dressup/dress_up_panel_view.h"
#include "game/steps/dressup/dress_up_view.h"
#include "game/view/sound_manager.h"

namespace {

// Shows the category buttons and turns a tap into a request for a wardrobe list. onToolClick looks
// up the pressed node's name in kButtons and passes the matching kind to the parent DressUpView,
// which forwards it to the list.
constexpr int kPages = 2;

struct CategoryButton {
  // Has to equal the node's name in the layout; a pressed node with no match here opens no list.
  const char* name;
  DRESS_UP_LIST kind;
};

// In the order the buttons are asked for.
const CategoryButton kButtons[] = {
    {"toushi", DRESS_UP_TOUSHI},       {"toufa", DRESS_UP_TOUFA},
    {"lianyiqun", DRESS_UP_LIANYIQUN}, {"xianglian", DRESS_UP_XIANGLIAN},
    {"erhuan", DRESS_UP_ERHUAN},       {"xiezi", DRESS_UP_XIEZI},
    {"shangyi", DRESS_UP_SHANGYI},     {"xiayi", DRESS_UP_XIAYI},
};

}  // namespace

DressUpToolView* DressUpToolView::create() {
  return createView<DressUpToolView>();
}

void DressUpToolView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      "dressup_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  setUINode(ui);
  addChild(ui);
  setMaxPage(kPages);
  onInitPage(false);
}

void DressUpToolView::onToolClick(engine::Touch*) {
  MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  onInitTool();
  engine::Node* pressed = getClickNode();
  auto* screen = dynamic_cast<DressUpView*>(getParent());
  // The click sound and onInitTool() have already run by now, whether or not a category follows.
  if (!pressed || !screen) return;
  const std::string& name = pressed->getName();
  for (const CategoryButton& button : kButtons) {
    if (name != button.name) continue;
    screen->onAddList(button.kind);
    // The list is filled and shown first, and `true` keeps it so; with `false`, onClose would hide
    // it again at once.
    if (button.kind == DRESS_UP_XIEZI && screen->getTool1View()) {
      screen->getTool1View()->onClose(true);
    }
    return;
  }
}
