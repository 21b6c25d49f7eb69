// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_view.h"

#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/steps/makeup/makeup_canvases.h"
#include "game/steps/makeup/makeup_list_view.h"
#include "game/steps/makeup/makeup_tool_view.h"
#include "game/toolkit/draw_manager.h"
#include "game/trophies/trophy_award.h"
#include "game/view/effect_layer.h"
#include "game/view/first_move_hint.h"
#include "game/view/sound_manager.h"

namespace {

// On tall, narrow screens the face is lifted clear of the tool panel.
constexpr float kTallScreenLift = 100.0f;

// Name of the start again button, looked up directly under the UI node.
constexpr const char* kStartAgain = "chonglai";
// The panel's pages have slid in by then.
constexpr float kHintDelay = 1.2f;
// Lets onStartAgainTapped find and stop a running wobble without keeping a pointer to it.
constexpr int kWobbleTag = 3201;
constexpr float kTapSlop = 50.0f;
constexpr float kWobbleDegrees = 14.0f;
constexpr float kWobbleSwing = 0.12f;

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
    // The children are moved one by one, so the start again button rises together with the face,
    // while the UI node keeps its aligned position.
    for (engine::Node* child : ui->getChildren()) {
      child->setPositionY(child->getPositionY() + kTallScreenLift);
    }
  }
  addYanJing(false);
  showKeptPaint();

  toolView = MakeUpToolView::create();
  listView = MakeUpListView::create();
  addChild(toolView);
  addChild(listView);
  // Stays hidden until a tool with a list is handled.
  if (listView) listView->setVisible(false);

  MivoData* data = MivoData::getInstance();
  // True only on the first visit after step 2 is done: once step 3 is set, later visits neither
  // raise its first-time flag again nor write the save.
  if (data->getMapStep2() && !data->getMapStep3()) {
    data->setMapStep3(true);
    data->setMapStep3First(true);
    MivoLocalManager::getInstance()->onWriteLocal();
  }
  awardTrophy(2);
  // A first-time player is shown the first move: the first pencil onto her brows.
  if (toolView && toolView->getUINode()) {
    FirstMoveHint::showOnce("makeup", findNodeByPath(toolView->getUINode(), "tool/tool1/meimao1"),
                            getFacePart("meimao"), kHintDelay);
  }
}

// Looks the part up afresh on each call and gives null if the UI, the face or the part is absent,
// so callers test the result or its cast.
engine::Node* MakeUpView::getFacePart(const std::string& name) const {
  engine::Node* face = getUINode() ? getUINode()->getChildByName("face") : nullptr;
  return face ? face->getChildByName(name) : nullptr;
}

namespace {

// Colour 12, the one onStartAgain sets, gives "2/1/yanjing12.png".
std::string eyePicture() {
  return "2/1/yanjing" + std::to_string(MivoData::getInstance()->getYanJing()) + ".png";
}

}  // namespace

// The six tool tips plus the eyes. It reads the game state alone, so it can run before a makeup
// view exists.
std::vector<std::string> MakeUpView::chosenPictures() {
  std::vector<std::string> pictures = MakeUpToolView::tipPictures();
  pictures.push_back(eyePicture());
  return pictures;
}

void MakeUpView::addYanJing(bool effect) {
  engine::Node* eyes = getFacePart("yanjing");
  if (!eyes) return;
  // Without this the new eyes would be added on top of the old ones.
  eyes->removeAllChildren();
  eyes->addChild(engine::Sprite::create(eyePicture()));
  if (effect) {
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", eyes, PARTICLE_SOUND_LINGLING);
  }
}

void MakeUpView::onAddList(int list) {
  if (listView) listView->onAddList(list);
}

void MakeUpView::showKeptPaint() {
  MivoDrawManager* painter = MivoDrawManager::getInstance();
  if (!painter) return;
  for (const MakeUpCanvas& part : kMakeUpCanvases) {
    auto* sprite = dynamic_cast<engine::Sprite*>(getFacePart(part.facePart));
    engine::Texture2D* paint = painter->getCanvasTexture(part.canvas);
    // A part with no kept canvas keeps the picture it has from the layout.
    if (sprite && paint) sprite->setTexture(paint);
  }
}

// The choices are reset first, because addYanJing and the tip methods below take their picture
// numbers from the game state. Run earlier, they would show the old colours again. Every choice
// goes back to 1 except the eyes, whose own colour is 12.
void MakeUpView::onStartAgain() {
  MivoData* data = MivoData::getInstance();
  data->setMeiMao1(1);
  data->setMeiMao2(1);
  data->setMeiMao3(1);
  data->setJieMao1(1);
  data->setJieMao2(1);
  data->setJieMao3(1);
  data->setYanYing(1);
  data->setYanXian(1);
  data->setSaiHong(1);
  data->setKouHong(1);
  data->setYanJing(12);
  MivoDrawManager* painter = MivoDrawManager::getInstance();
  for (const MakeUpCanvas& part : kMakeUpCanvases) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getFacePart(part.facePart))) {
      // The part shows its unpainted picture again before the draw manager drops the painted
      // canvas of the same name.
      sprite->setTexture(part.canvas);
    }
    if (painter) painter->onClearDrawImage(part.canvas);
  }
  addYanJing(false);
  if (toolView) {
    toolView->onInitTool();
    toolView->onAddJieMao("jiemao1");
    toolView->onAddJieMao("jiemao2");
    toolView->onAddJieMao("jiemao3");
    toolView->onAddYanYing();
    toolView->onAddYanXian();
    toolView->onAddSaiHong();
  }
  // Also resets the list's current category, so the next tool handled builds its list anew.
  onAddList(MAKE_UP_NONE);
  engine::Node* face = getUINode() ? getUINode()->getChildByName("face") : nullptr;
  if (face)
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", face, PARTICLE_SOUND_LINGLING);
}

// Takes the touch only if it starts on the button; the button is remembered as the click node for
// onTouchEnded.
bool MakeUpView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* button = getUINode() ? getUINode()->getChildByName(kStartAgain) : nullptr;
  if (!button || !getIsClickNode(button, touch->getLocation())) return false;
  setClickNode(button);
  return true;
}

void MakeUpView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* button = getClickNode();
  // Cleared before the checks below, so a touch that turns out to be a swipe leaves no click node
  // behind.
  setClickNode(nullptr);
  if (!button) return;
  const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
  // Each axis is checked by itself: a move of (40, 45) still counts as a tap, one of (51, 0) does
  // not.
  if (std::abs(moved.x) > kTapSlop || std::abs(moved.y) > kTapSlop) return;
  onStartAgainTapped();
}

// A child taps a lot: the first tap only wobbles the button, and the face is wiped by a second
// tap while it still wobbles.
void MakeUpView::onStartAgainTapped() {
  engine::Node* button = getUINode() ? getUINode()->getChildByName(kStartAgain) : nullptr;
  if (!button) return;
  MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  // Stopping the wobble also drops the callback at its end, and the rotation is reset because the
  // wobble may be cut off while the button is tilted.
  button->stopActionByTag(kWobbleTag);
  button->setRotation(0);
  if (startAgainArmed) {
    startAgainArmed = false;
    onStartAgain();
    return;
  }
  startAgainArmed = true;
  // One swing there and back takes 4 * 0.12 = 0.48 s, and 2.0 / 0.48 rounds to 4 swings. The
  // button thus stays armed for about 1.92 s, and the last callback disarms it.
  const int swings = static_cast<int>(std::lround(kConfirmSeconds / (4 * kWobbleSwing)));
  // The wobble lives on the button, which lives no longer than this view.
  MakeUpView* view = this;
  engine::Action* wobble = engine::Sequence::create({
      engine::Repeat::create(engine::Sequence::create({
                                 engine::RotateTo::create(kWobbleSwing, kWobbleDegrees),
                                 engine::RotateTo::create(2 * kWobbleSwing, -kWobbleDegrees),
                                 engine::RotateTo::create(kWobbleSwing, 0),
                             }),
                             swings),
      engine::CallFunc::create([view] { view->startAgainArmed = false; }),
  });
  // Without the tag, stopActionByTag above could not find this wobble on the next tap.
  wobble->setTag(kWobbleTag);
  button->runAction(wobble);
}
