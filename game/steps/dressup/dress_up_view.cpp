// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_view.h"

#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/steps/dressup/dress_up_list_view.h"
#include "game/steps/dressup/dress_up_panel_view.h"
#include "game/steps/dressup/dress_up_tool_view.h"
#include "game/trophies/trophy_award.h"

namespace {

// The gap kept between her feet and the category bar, in design units.
constexpr float kFeetClearance = 12;

// The node's box in its parent's parent space: where it lies in the space of `space`'s children.
engine::Rect boxIn(engine::Node* node, engine::Node* space) {
  const engine::Rect box = node->getBoundingBox();
  engine::Node* parent = node->getParent();
  const engine::Vec2 low = space->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
  const engine::Vec2 high =
      space->convertToNodeSpace(parent->convertToWorldSpace({box.maxX(), box.maxY()}));
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace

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

  keepFeetAboveBar();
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

void DressUpView::keepFeetAboveBar() {
  // On a window wider than the design (a tablet) the bar, scaled to the full width, rises over
  // her feet; the stage then shrinks about the top of her body until they clear it.
  engine::Node* stage = getUINode();
  engine::Node* girl = stage ? stage->getChildByName("girl") : nullptr;
  engine::Node* body = girl ? girl->getChildByName("shenti") : nullptr;
  engine::Node* bar =
      toolView && toolView->getUINode() ? toolView->getUINode()->getChildByName("bg") : nullptr;
  if (!body || !bar) return;
  const engine::Rect figure = boxIn(body, this);
  const float clear =
      boxIn(bar, this).maxY() +
      kFeetClearance * MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  if (figure.minY() >= clear || figure.maxY() <= clear) return;
  const float k = (figure.maxY() - clear) / (figure.maxY() - figure.minY());
  const engine::Vec2 pivot(figure.midX(), figure.maxY());
  stage->setScale(stage->getScaleX() * k, stage->getScaleY() * k);
  stage->setPosition(pivot + (stage->getPosition() - pivot) * k);
}

void DressUpView::onAddList(DRESS_UP_LIST kind) {
  if (listView) listView->onAddList(kind);
}
