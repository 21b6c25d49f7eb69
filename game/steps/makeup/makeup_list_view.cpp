// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_list_view.h"

#include <string>
#include <vector>

#include "game/app/reader_manager.h"
#include "game/steps/makeup/makeup_list_icon_view.h"

namespace {

// The items of one category: how many, their icon pictures and the tool they go with.
struct MakeUpListItems {
  // The category's MAKE_UP_LIST value, by which itemsOf finds the row.
  int list;
  int count;
  // Picture path up to the item's number: with "2/2/yanying_Y", item 7 shows "2/2/yanying_Y7.png".
  const char* iconPrefix;
  const char* iconName;
};

// Each category but MAKE_UP_NONE has a row. The eyebrow rows share one set of pictures and differ
// in category and iconName, and so do the eyelash rows.
const MakeUpListItems kLists[] = {
    {MAKE_UP_YANJING, 12, "2/2/tongkong", "yanjing"},
    {MAKE_UP_MEIMAO1, 4, "2/2/MeiMao_Y", "meimao1"},
    {MAKE_UP_MEIMAO2, 4, "2/2/MeiMao_Y", "meimao2"},
    {MAKE_UP_MEIMAO3, 4, "2/2/MeiMao_Y", "meimao3"},
    {MAKE_UP_YANYING, 12, "2/2/yanying_Y", "yanying"},
    {MAKE_UP_YANXIAN, 12, "2/2/yanxian_y", "yanxian"},
    {MAKE_UP_JIEMAO1, 4, "2/2/jiemao_y", "jiemao1"},
    {MAKE_UP_JIEMAO2, 4, "2/2/jiemao_y", "jiemao2"},
    {MAKE_UP_JIEMAO3, 4, "2/2/jiemao_y", "jiemao3"},
    {MAKE_UP_SAIHONG, 12, "2/2/saihong_y", "saihong"},
};

// Null means that `list` has no row, as for MAKE_UP_NONE; onAddList takes it as the order to slide
// out.
const MakeUpListItems* itemsOf(int list) {
  for (const MakeUpListItems& items : kLists) {
    if (items.list == list) return &items;
  }
  return nullptr;
}

}  // namespace

MakeUpListView* MakeUpListView::create() {
  return createView<MakeUpListView>();
}

void MakeUpListView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024("makeup_list.csb",
                                                                  ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
  setUINode(ui);
  addChild(ui);
}

void MakeUpListView::onAddList(int list) {
  if (list == currentList) return;
  // Set even when no row is found, so after a slide-out the category shown before counts as new
  // and is built again.
  currentList = list;
  const MakeUpListItems* items = itemsOf(list);
  if (!items) {
    onListVisible(false);
    return;
  }
  std::vector<engine::RefPtr<MivoListIconView>> icons;
  // Runs from 0 to count inclusive: 12 blushes make 13 icons, number 0 being the erase item.
  for (int number = 0; number <= items->count; ++number) {
    MakeUpListIconView* icon = MakeUpListIconView::create();
    if (!icon) continue;
    if (number == 0) {
      icon->setUp(this, list, "", 0, "clear.png");  // the erase item
    } else {
      icon->setUp(this, list, items->iconName, number,
                  items->iconPrefix + std::to_string(number) + ".png");
    }
    icons.emplace_back(icon);
  }
  addIconView(std::move(icons), LIST_VERTICAL);
  onListVisible(true);
  onRunEndSlideStart();
}
