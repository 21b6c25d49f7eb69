// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_list_icon_view.h"

#include "engine/base/log.h"
#include "game/state/game_data.h"
#include "game/steps/dressup/dress_up_list.h"
#include "game/steps/dressup/dress_up_view.h"

// Turns the choice of a wardrobe icon into a change of outfit: onClick finds the category from the
// icon's style, stores the value in MivoData, then has the screen show it.
DressUpListIconView* DressUpListIconView::create() {
  return createView<DressUpListIconView>();
}

void DressUpListIconView::onClick() {
  engine::Node* list = getListView();
  auto* screen = dynamic_cast<DressUpView*>(list ? list->getParent() : nullptr);
  const DressUpCategory* category = dressUpCategory(getIconStyle());
  // Leaves before anything is stored, so a misplaced icon changes no state.
  if (!screen || !category) {
    engine::log("dress-up: item %d of list %d chosen outside the dress-up screen", getIconNum(),
                getIconStyle());
    return;
  }
  MivoData* data = MivoData::getInstance();
  // Hair item 3 stores 3; the clear icon stores 1 for hair but 0 for headwear.
  if (getIconNum() >= 1) {
    (data->*category->set)(getIconNum());
    (screen->*category->wear)(true, this);
  } else {
    (data->*category->set)(category->clearValue);
    (screen->*category->wear)(false, nullptr);
  }
}
