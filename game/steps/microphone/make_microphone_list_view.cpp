// SPDX-License-Identifier: MIT
#include "game/steps/microphone/make_microphone_list_view.h"

#include <string>
#include <utility>
#include <vector>

#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/steps/microphone/make_microphone_view.h"

namespace {

// Every list has pictures numbered 1 to 8; unlike the makeup lists there is no erase item 0.
constexpr int kItemCount = 8;

// What each list offers: the item kind's name and its icon pictures.
struct ListKind {
  MICROPHONE_LIST kind;
  const char* name;
  const char* iconPrefix;
};

// One row for each kind. A new kind needs a row here and a case in
// MakeMicrophoneListIconView::onClick.
const ListKind kKinds[] = {
    {MICROPHONE_LIST_HEAD, "huatongtou", "4/2/huatongtou_ui"},
    {MICROPHONE_LIST_HANDLE, "huatongba", "4/2/huatongba_ui"},
    {MICROPHONE_LIST_TAIL, "huatongwei", "4/2/huatongdiduan_ui"},
};

// Null for a value without a row; addList then leaves the list as it was.
const ListKind* kindOf(int kind) {
  for (const ListKind& entry : kKinds) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

}  // namespace

MakeMicrophoneListView* MakeMicrophoneListView::create() {
  return createView<MakeMicrophoneListView>();
}

void MakeMicrophoneListView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024("microphone_list.csb",
                                                                  ALIGN_RIGHT_BOTTOM, SCALE_FULL_Y);
  setUINode(ui);
  if (ui) addChild(ui);
}

void MakeMicrophoneListView::addList(MICROPHONE_LIST kind) {
  const ListKind* entry = kindOf(kind);
  if (!entry) return;
  std::vector<engine::RefPtr<MivoListIconView>> icons;
  // For the heads this builds "4/2/huatongtou_ui1.png" to "4/2/huatongtou_ui8.png". An icon that
  // can't be created is left out and the others keep their numbers.
  for (int n = 1; n <= kItemCount; ++n) {
    MakeMicrophoneListIconView* icon = MakeMicrophoneListIconView::create();
    if (!icon) continue;
    icon->setUp(this, kind, entry->name, n, entry->iconPrefix + std::to_string(n) + ".png");
    icons.emplace_back(icon);
  }
  addIconView(std::move(icons), LIST_VERTICAL);
  onListVisible(true);
  onRunEndSlideStart();
}

MakeMicrophoneListIconView* MakeMicrophoneListIconView::create() {
  return createView<MakeMicrophoneListIconView>();
}

// The list's parent must be the microphone screen for the part to change at once; otherwise the
// choice is only stored.
void MakeMicrophoneListIconView::onClick() {
  engine::Node* list = getListView();
  auto* screen = dynamic_cast<MakeMicrophoneView*>(list ? list->getParent() : nullptr);
  MivoData* data = MivoData::getInstance();
  switch (getIconStyle()) {
    case MICROPHONE_LIST_HEAD:
      // The number is stored before the screen is called, because addHuaTongTou is given no number
      // and only learns whether to show the effect. The other two cases keep the same order.
      data->setHuaTongTou(getIconNum());
      if (screen) screen->addHuaTongTou(true);
      break;
    case MICROPHONE_LIST_HANDLE:
      data->setHuaTongBa(getIconNum());
      if (screen) screen->addHuaTongBa(true);
      break;
    case MICROPHONE_LIST_TAIL:
      data->setHuaTongWei(getIconNum());
      if (screen) screen->addHuaTongWei(true);
      break;
    default:
      break;
  }
}
