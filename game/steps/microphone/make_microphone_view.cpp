// SPDX-License-Identifier: MIT
#include "game/steps/microphone/make_microphone_view.h"

#include <algorithm>
#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/button_layer.h"
#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/steps/microphone/make_microphone_list_view.h"
#include "game/steps/microphone/make_microphone_tool_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Sets up the microphone scene for a fresh build and redraws the three slots of the finished
// microphone. onRun loads the layout and registers it as the UI node, then creates the tool strip
// and the list, dims or hides the targets, and resets the part numbers. The slot methods read
// those numbers from MivoData and share redrawSlot, which finds its slot through the UI node.
// Drawing therefore needs the UI node set and the numbers stored first. Touches count only while
// the finished microphone is visible.
constexpr int kComponentCount = 5;
constexpr float kBlinkSeconds = 0.2f;
constexpr uint8_t kBlinkOpacity = 100;
// Empty targets stay hit-testable while they can hardly be seen.
constexpr uint8_t kEmptyOpacity = 1;
// The finished microphone wobbles this far each way as it sings.
constexpr float kWobble = 5;
constexpr float kWobbleSeconds = 0.1f;
// Every visit starts from the first part of each kind.
constexpr int kFirstPart = 1;

// Passes a null parent through as null, so lookups can be nested and one check at the end covers a
// missing node at any level.
engine::Node* childOf(engine::Node* parent, const std::string& name) {
  return parent ? parent->getChildByName(name) : nullptr;
}

}  // namespace

MakeMicrophoneView* MakeMicrophoneView::create() {
  return createView<MakeMicrophoneView>();
}

void MakeMicrophoneView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("microphone_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);
  engine::Node* ui =
      MivoReaderManager::getNodeFromStudio680_1024("microphone.csb", ALIGN_CENTER, SCALE_SMALL);
  // Must come before the addHuaTong calls below: redrawSlot looks up its slot through getUINode
  // and returns without drawing when it finds none.
  setUINode(ui);
  if (ui) addChild(ui);

  toolView = MakeMicrophoneToolView::create();
  listView = MakeMicrophoneListView::create();
  if (toolView) addChild(toolView);
  if (listView) {
    addChild(listView);
    listView->setVisible(false);
  }

  // Besides hiding the picture, this keeps onTouchBegan from reacting, since it tests the
  // visibility of this same node.
  if (engine::Node* dress = childOf(ui, "dress")) dress->setVisible(false);
  if (engine::Node* circuit = childOf(ui, "dianlu")) circuit->setVisible(false);
  if (engine::Node* body = childOf(ui, "huatong")) {
    for (engine::Node* target : body->getChildren()) target->setOpacity(kEmptyOpacity);
  }

  engine::Node* board = childOf(ui, "dianluda");
  for (int i = 1; i <= kComponentCount; ++i) {
    // The suffix pairs a hint with its component: i = 3 gives "tishi3" and "yuanjian3".
    const std::string n = std::to_string(i);
    if (engine::Node* hint = childOf(board, "tishi" + n)) {
      hint->setVisible(false);
      // The blink is started while the hint is still hidden, so showing the node later is enough
      // to see it blink.
      onTiShiAction(hint);
    }
    if (engine::Node* component = childOf(board, "yuanjian" + n)) {
      component->setOpacity(kEmptyOpacity);
    }
  }
  if (engine::Node* target = childOf(board, "dianluban")) target->setOpacity(kEmptyOpacity);

  // Every visit builds a new microphone: earlier choices are not kept.
  MivoData* data = MivoData::getInstance();
  // The numbers are stored before the slots are drawn because the addHuaTong methods take no
  // number and read it from here.
  data->setHuaTongBa(kFirstPart);
  data->setHuaTongTou(kFirstPart);
  data->setHuaTongWei(kFirstPart);
  addHuaTongBa(false);
  addHuaTongTou(false);
  addHuaTongWei(false);

  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(false);
}

// Does nothing while there is no list view, which is the case before onRun.
void MakeMicrophoneView::addList(MICROPHONE_LIST kind) {
  if (listView) listView->addList(kind);
}

void MakeMicrophoneView::onTiShiAction(engine::Node* node) {
  if (!node) return;
  // One cycle takes 0.4 seconds: 0.2 down to opacity 100, then 0.2 back up to 255.
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeTo::create(kBlinkSeconds, kBlinkOpacity),
                               engine::FadeTo::create(kBlinkSeconds, 255))));
}

namespace {

// The pictures of the parts: a prefix and the chosen number.
constexpr const char* kHeadPictures = "4/ZB/HuaTongTOU";
constexpr const char* kHandlePictures = "4/ZB/huatongba";
constexpr const char* kTailPictures = "4/ZB/HUAtongdiduan";

}  // namespace

std::vector<std::string> MakeMicrophoneView::startPictures() {
  std::vector<std::string> pictures;
  // The names must be built as redrawSlot builds them, for example "4/ZB/huatongba1.png", or the
  // pictures listed here would not be the ones drawn.
  for (const char* prefix : {kHandlePictures, kHeadPictures, kTailPictures})
    pictures.push_back(prefix + std::to_string(kFirstPart) + ".png");
  return pictures;
}

void MakeMicrophoneView::addHuaTongTou(bool withEffect) {
  redrawSlot("huatongtou", kHeadPictures, MivoData::getInstance()->getHuaTongTou(), withEffect);
}

void MakeMicrophoneView::addHuaTongBa(bool withEffect) {
  redrawSlot("huatongba", kHandlePictures, MivoData::getInstance()->getHuaTongBa(), withEffect);
}

void MakeMicrophoneView::addHuaTongWei(bool withEffect) {
  redrawSlot("huatongwei", kTailPictures, MivoData::getInstance()->getHuaTongWei(), withEffect);
}

void MakeMicrophoneView::redrawSlot(const char* slotName, const char* picturePrefix, int number,
                                    bool withEffect) {
  engine::Node* slot = childOf(childOf(getUINode(), "dress"), slotName);
  if (!slot) return;
  // The old part goes before the number is checked, so a number below 1 leaves the slot empty and
  // plays no effect.
  slot->removeAllChildren();
  if (number < 1) return;
  if (engine::Sprite* part =
          engine::Sprite::create(picturePrefix + std::to_string(number) + ".png")) {
    slot->addChild(part);
  }
  // This depends only on the flag, so the burst is requested even when the sprite could not be
  // created.
  if (withEffect) {
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", slot, PARTICLE_SOUND_LINGLING);
  }
}

bool MakeMicrophoneView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* microphone = childOf(getUINode(), "dress");
  if (!microphone || !microphone->isVisible()) return false;
  const engine::Vec2 at = touch->getLocation();
  if (!getIsClickPart(microphone, at)) return false;
  MivoSoundManager::getInstance()->onPlayEffect("lala.mp3");
  MivoEffectManager::getInstance()->playRock(microphone, kWobble, kWobbleSeconds);
  return true;
}
