// SPDX-License-Identifier: MIT
#include "game/steps/guitar/make_guitar_list_view.h"

#include <string>
#include <vector>

#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/steps/guitar/make_guitar_view.h"

namespace {

// Fills the guitar step's side list with the choices for one part of the guitar and applies the
// one that is clicked. A small table ties each list kind to its pictures, its setter in the game
// data and the redraw method of the guitar screen. addList builds the icons from a row, and a
// clicked icon finds the same row again through its stored kind.
constexpr int kItemsPerList = 8;

// One list kind: its item name, its icon pictures and where a choice goes.
struct GuitarPart {
  const char* name;
  const char* iconPattern;
  void (MivoData::*set)(int);
  void (MakeGuitarView::*redraw)(bool);
};

const GuitarPart* partOf(int kind) {
  static const GuitarPart kParts[] = {
      {"qinbing", "5/4/qinbing_ui", &MivoData::setQinBing, &MakeGuitarView::addQinBing},
      {"qintou", "5/4/qintou_ui", &MivoData::setQinTou, &MakeGuitarView::addQinTou},
      {"qinti", "5/4/qinshen_ui", &MivoData::setQinTi, &MakeGuitarView::addQinTi},
      {"qinbeidai", "5/4/jiandai_ui", &MivoData::setQinBeiDai, &MakeGuitarView::addQinBeiDai},
  };
  // The rows follow the order of GUITAR_LIST, so the first kind maps to index 0. Kinds outside the
  // range give null, which both callers check.
  if (kind < GUITAR_LIST_QINBING || kind > GUITAR_LIST_QINBEIDAI) return nullptr;
  return &kParts[kind - GUITAR_LIST_QINBING];
}

}  // namespace

MakeGuitarListView* MakeGuitarListView::create() {
  return createView<MakeGuitarListView>();
}

void MakeGuitarListView::onRun() {
  // The dress-up step's list layout serves here too.
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024("dressup_list.csb",
                                                                  ALIGN_RIGHT_BOTTOM, SCALE_FULL_Y);
  setUINode(ui);
  addChild(ui);
}

void MakeGuitarListView::addList(GUITAR_LIST kind) {
  const GuitarPart* part = partOf(kind);
  if (!part) return;
  std::vector<engine::RefPtr<MivoListIconView>> items;
  for (int number = 1; number <= kItemsPerList; ++number) {
    engine::RefPtr<MivoListIconView> icon(MakeGuitarListIconView::create());
    if (!icon) continue;
    // Number 3 of the first kind loads "5/4/qinbing_ui3.png".
    icon->setUp(this, kind, part->name, number,
                part->iconPattern + std::to_string(number) + ".png");
    items.push_back(icon);
  }
  addIconView(std::move(items), LIST_VERTICAL);
  onListVisible(true);
  onRunEndSlideStart();
}

MakeGuitarListIconView* MakeGuitarListIconView::create() {
  return createView<MakeGuitarListIconView>();
}

// The choice is stored before the redraw, which is not told the item number. Nothing is stored
// unless the list's parent is the guitar screen.
void MakeGuitarListIconView::onClick() {
  const GuitarPart* part = partOf(getIconStyle());
  auto* screen =
      dynamic_cast<MakeGuitarView*>(getListView() ? getListView()->getParent() : nullptr);
  if (!part || !screen) return;
  (MivoData::getInstance()->*part->set)(getIconNum());
  (screen->*part->redraw)(true);
}
