// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_list_icon_view.h"

#include <string>

#include "engine/scene/sprite.h"
#include "game/state/game_data.h"
#include "game/steps/makeup/makeup_list_view.h"
#include "game/steps/makeup/makeup_tool_view.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/toolkit/draw_manager.h"

namespace {

using Setter = void (MivoData::*)(int);

// Number 0 of a painted part: the choice goes back to item 1 and the canvas to the face's own
// look, its paint erased.
void erasePart(MakeUpView* view, Setter reset, const char* facePart, const char* canvas) {
  (MivoData::getInstance()->*reset)(1);
  // The canvas path serves twice: as the picture the face's sprite returns to and as the key under
  // which the painter clears its paint. Both calls must get the same path, or old strokes and the
  // face would disagree.
  if (auto* sprite = dynamic_cast<engine::Sprite*>(view->getFacePart(facePart))) {
    sprite->setTexture(canvas);
  }
  if (MivoDrawManager* painter = MivoDrawManager::getInstance()) painter->onClearDrawImage(canvas);
}

// Stores item `number` of a painted part, or erases the part for number 0; a chosen item makes
// its tool jump.
void choosePart(MakeUpView* view, int number, Setter set, const std::string& tool,
                const char* facePart, const char* canvas) {
  if (number >= 1) {
    (MivoData::getInstance()->*set)(number);
    if (MakeUpToolView* panel = view->getToolView()) panel->onForeverJumpTool(tool);
  } else {
    // The setter that stores a choice also serves as the reset; erasePart calls it with 1, so 0 is
    // never stored for a painted part.
    erasePart(view, set, facePart, canvas);
  }
}

}  // namespace

MakeUpListIconView* MakeUpListIconView::create() {
  return createView<MakeUpListIconView>();
}

void MakeUpListIconView::onClick() {
  engine::Node* list = getListView();
  // The screen is reached as the list's parent; if that is not a MakeUpView, the click does
  // nothing.
  auto* view = dynamic_cast<MakeUpView*>(list ? list->getParent() : nullptr);
  if (!view) return;
  MakeUpToolView* panel = view->getToolView();
  MivoData* data = MivoData::getInstance();
  const int number = getIconNum();
  switch (getIconStyle()) {
    case MAKE_UP_YANJING:
      // The eyes are redrawn from the stored number, not painted, so there is no canvas to erase:
      // number 0 stores 12 instead.
      data->setYanJing(number >= 1 ? number : 12);
      view->addYanJing(true);
      break;
    case MAKE_UP_MEIMAO1:
      // The three brow tools keep separate numbers but share the "meimao" canvas. Number 0 on one
      // of them wipes the paint of all three, yet resets only its own number.
      choosePart(view, number, &MivoData::setMeiMao1, "meimao1", "meimao", "2/1/meimao0.png");
      break;
    case MAKE_UP_MEIMAO2:
      choosePart(view, number, &MivoData::setMeiMao2, "meimao2", "meimao", "2/1/meimao0.png");
      break;
    case MAKE_UP_MEIMAO3:
      choosePart(view, number, &MivoData::setMeiMao3, "meimao3", "meimao", "2/1/meimao0.png");
      break;
    case MAKE_UP_YANYING:
      choosePart(view, number, &MivoData::setYanYing, "yanying", "yanying", "2/1/yanying.png");
      // Comes after choosePart, so the new number, or 1 after an erase, is already stored when the
      // panel is told. The same order holds in the cases below.
      if (panel) panel->onAddYanYing();
      break;
    case MAKE_UP_YANXIAN:
      choosePart(view, number, &MivoData::setYanXian, "yanxian", "yanxian", "2/1/yanxian0.png");
      if (panel) panel->onAddYanXian();
      break;
    case MAKE_UP_JIEMAO1:
    case MAKE_UP_JIEMAO2:
    case MAKE_UP_JIEMAO3: {
      // The three brushes paint one canvas: erasing clears all their paint.
      const int brush = getIconStyle() - 7;
      // The brush number must lie between 1 and 3 to index this table: brush 2 takes setJieMao2
      // and the tool "jiemao2".
      const Setter sets[] = {&MivoData::setJieMao1, &MivoData::setJieMao2, &MivoData::setJieMao3};
      const std::string tool = "jiemao" + std::to_string(brush);
      choosePart(view, number, sets[brush - 1], tool, "jiemao", "2/1/jiemao0.png");
      if (panel) panel->onAddJieMao(tool);
      break;
    }
    case MAKE_UP_SAIHONG:
      choosePart(view, number, &MivoData::setSaiHong, "saihong", "saihong", "2/1/saihong0.png");
      if (panel) panel->onAddSaiHong();
      break;
    default:
      break;
  }
}
