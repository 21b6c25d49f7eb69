// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_view.h"

#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/steps/dressup/dress_up_list_view.h"
#include "game/steps/dressup/dress_up_panel_view.h"
#include "game/steps/dressup/dress_up_tool_view.h"
#include "game/trophies/trophy_award.h"

DressUpView* DressUpView::create() {
  return createView<DressUpView>();
}

void DressUpView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("dressup_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);

  engine::Node* stage =
      MivoReaderManager::getNodeFromStudio680_1024("dressup.csb", ALIGN_CENTER, SCALE_SMALL);
  setUINode(stage);
  addChild(stage);

  toolView = DressUpToolView::create();
  addChild(toolView);
  tool1View = DressUpTool1View::create();
  addChild(tool1View);
  listView = DressUpListView::create();
  addChild(listView);
  if (listView) listView->setVisible(false);

  addWornGarments();
  onAddSaveFace();

  // Entering the dress-up step opens the stage show on the map.
  MivoData* data = MivoData::getInstance();
  if (data->getMapStep3() && !data->getMapStep6()) {
    data->setMapStep6(true);
    data->setMapStep6First(true);
    MivoLocalManager::getInstance()->onWriteLocal();
  }
  awardTrophy(3);

  onEye();
}

void DressUpView::onAddList(DRESS_UP_LIST kind) {
  if (listView) listView->onAddList(kind);
}
