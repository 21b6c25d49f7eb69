// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_list_view.h"

#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "game/app/reader_manager.h"
#include "game/steps/dressup/dress_up_list_icon_view.h"

namespace {

// Builds the wardrobe list, whose layout is loaded once in onRun and whose icons are made anew for
// each category asked for. makeIcon gives every icon its list, category and number, which is what
// the icon's onClick later works from.
engine::RefPtr<MivoListIconView> makeIcon(MivoListView* list, DRESS_UP_LIST kind, int number,
                                          const std::string& name, const std::string& file) {
  engine::RefPtr<MivoListIconView> icon(DressUpListIconView::create());
  if (!icon) return icon;
  // Named like "toufa3" ("toufa0" the clear icon), so that a script can find an item.
  icon->setName(name + std::to_string(number));
  icon->setUp(list, kind, name, number, file);
  return icon;
}

}  // namespace

DressUpListView* DressUpListView::create() {
  return createView<DressUpListView>();
}

void DressUpListView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024("dressup_list.csb",
                                                                  ALIGN_RIGHT_BOTTOM, SCALE_FULL_Y);
  setUINode(ui);
  addChild(ui);
}

void DressUpListView::onAddList(DRESS_UP_LIST kind) {
  const DressUpCategory* category = dressUpCategory(kind);
  // An unknown category returns here, before the list's present content is touched.
  if (!category) {
    engine::log("dress-up: no list %d", static_cast<int>(kind));
    return;
  }
  std::vector<engine::RefPtr<MivoListIconView>> list;
  // Runs from 0 to `items` inclusive, so a category of 10 items yields 11 icons, the clear icon
  // first.
  for (int item = 0; item <= category->items; ++item) {
    const std::string file = item == 0 ? "clear.png" : category->iconFile(item);
    // An icon that could not be created is left out; the others keep their numbers, which come
    // from `item` and not from their place in the list.
    if (auto icon = makeIcon(this, kind, item, category->button, file)) list.push_back(icon);
  }
  setIsDroped(true);
  addIconView(std::move(list), LIST_VERTICAL);
  onListVisible(true);
  onRunEndSlideStart();
}
