// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_view.h"

#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/steps/makeup/makeup_list_view.h"
#include "game/steps/makeup/makeup_tool_view.h"
#include "game/trophies/trophy_award.h"
#include "game/view/effect_layer.h"

namespace {

// On tall, narrow screens the face is lifted clear of the tool panel.
constexpr float kTallScreenLift = 100.0f;

}  // namespace

MakeUpView* MakeUpView::create() {
  return createView<MakeUpView>();
}

void MakeUpView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("makeup_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);
  engine::Node* ui =
      MivoReaderManager::getNodeFromStudio680_1024("makeup.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
  setUINode(ui);
  addChild(ui);

  if (ui && MivoScreenManager::getInstance()->getOffsetMoveUp()) {
    for (engine::Node* child : ui->getChildren()) {
      child->setPositionY(child->getPositionY() + kTallScreenLift);
    }
  }
  addYanJing(false);

  toolView = MakeUpToolView::create();
  listView = MakeUpListView::create();
  addChild(toolView);
  addChild(listView);
  if (listView) listView->setVisible(false);

  MivoData* data = MivoData::getInstance();
  if (data->getMapStep2() && !data->getMapStep3()) {
    data->setMapStep3(true);
    data->setMapStep3First(true);
    MivoLocalManager::getInstance()->onWriteLocal();
  }
  awardTrophy(2);
}

engine::Node* MakeUpView::getFacePart(const std::string& name) const {
  engine::Node* face = getUINode() ? getUINode()->getChildByName("face") : nullptr;
  return face ? face->getChildByName(name) : nullptr;
}

void MakeUpView::addYanJing(bool effect) {
  engine::Node* eyes = getFacePart("yanjing");
  if (!eyes) return;
  eyes->removeAllChildren();
  const int colour = MivoData::getInstance()->getYanJing();
  eyes->addChild(engine::Sprite::create("2/1/yanjing" + std::to_string(colour) + ".png"));
  if (effect) {
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", eyes, PARTICLE_SOUND_LINGLING);
  }
}

void MakeUpView::onAddList(int list) {
  if (listView) listView->onAddList(list);
}
