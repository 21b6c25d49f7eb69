// SPDX-License-Identifier: MIT
#include "game/steps/show/show_view.h"

#include <cstdlib>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/app/ui_layer.h"
#include "game/promotion/you_may_like_view.h"
#include "game/state/game_data.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

constexpr float kRecommendationDelay = 1.3f;
constexpr float kSparkleEvery = 3.0f;
// A touch that ends this close to where it began, on both axes, is a tap.
constexpr int kTapSlack = 10;

const char* const kMicrophoneSlots[] = {"huatongba", "huatongtou", "huatongwei"};
const char* const kGuitarSlots[] = {"qinbeidaihou", "qinbeidai", "qinti",
                                    "qinbing",      "qintou",    "jitaPar"};

}  // namespace

ShowView* ShowView::create() {
  return createView<ShowView>();
}

engine::Node* ShowView::girl() const {
  return getUINode() ? getUINode()->getChildByName("girl") : nullptr;
}

void ShowView::onRun() {
  engine::Node* stage =
      MivoReaderManager::getNodeFromStudio680_1024("show.csb", ALIGN_CENTER, SCALE_SMALL);
  if (stage) {
    setUINode(stage);
    addChild(stage);
  }
  // The lights sweep over the backdrop and the crowd bobs: both are looping timelines.
  engine::Node* backdrop = MivoReaderManager::getActionNodeFromStudio680_1024(
      "show_bg.csb", ALIGN_CENTER, SCALE_BIG, true);
  showBackground(backdrop);
  if (engine::Node* front = MivoReaderManager::getActionNodeFromStudio680_1024(
          "show1.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X, true)) {
    addChild(front);
  }

  // The whole look, without effects: garments, then the instruments, then the face.
  addWornGarments();
  addHuaTongWei(false);
  addHuaTongTou(false);
  addHuaTongBa(false);
  addQinTou(false);
  addQinTi(false);
  addQinBing(false);
  addQinBeiDai(false);
  addQinBeiDaiHou(false);
  onAddSaveFace();

  runAction(engine::Sequence::create({
      engine::DelayTime::create(kRecommendationDelay),
      engine::CallFunc::create([] {
        MivoUiLayer* popups = MivoUiLayer::getInstance();
        if (CaiNiXiHuanView* panel = popups ? CaiNiXiHuanView::create() : nullptr) {
          popups->addChild(panel);
        }
      }),
  }));
  runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::CallFunc::create([this] { addBigSparkle(); }),
      engine::DelayTime::create(kSparkleEvery),
  })));
  onEye();
  showOpenInstruments();
  MivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

void ShowView::addBigSparkle() {
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (!effects) return;
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const uint32_t w = static_cast<uint32_t>(std::max(1, static_cast<int>(win.width)));
  const uint32_t h = static_cast<uint32_t>(std::max(1, static_cast<int>(win.height)));
  engine::Random& random = engine::Random::shared();
  const uint32_t x = random.below(w);
  const uint32_t y = random.below(h);
  effects->addParticle("daxing.plist", engine::Vec2(static_cast<float>(x), static_cast<float>(y)),
                       PARTICLE_SOUND_NONE);
}

void ShowView::showOpenInstruments() {
  engine::Node* singer = girl();
  if (!singer) return;
  MivoData* data = MivoData::getInstance();
  for (const char* name : kMicrophoneSlots) {
    if (engine::Node* slot = singer->getChildByName(name)) slot->setVisible(data->getMapStep5());
  }
  for (const char* name : kGuitarSlots) {
    if (engine::Node* slot = singer->getChildByName(name)) slot->setVisible(data->getMapStep4());
  }
}

bool ShowView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchStart = touch->getLocation();
  lastTouch = touchStart;
  engine::Node* singer = girl();
  if (!getIsClickNode(singer, touchStart)) return false;
  setClickNode(singer);
  return true;
}

void ShowView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Node* singer = getClickNode();
  if (!singer || singer->getName() != "girl" || !singer->getParent()) return;
  engine::Node* parent = singer->getParent();
  const engine::Vec2 now = touch->getLocation();
  const engine::Vec2 from = parent->convertToNodeSpace(lastTouch);
  const engine::Vec2 to = parent->convertToNodeSpace(now);
  singer->setPosition(singer->getPosition() + (to - from));
  lastTouch = now;
}

void ShowView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* singer = getClickNode();
  setClickNode(nullptr);
  if (!singer || singer->getName() != "girl") return;
  const engine::Vec2 end = touch->getLocation();
  const int dx = std::abs(static_cast<int>(end.x - touchStart.x));
  const int dy = std::abs(static_cast<int>(end.y - touchStart.y));
  if (dx <= kTapSlack && dy <= kTapSlack) singer->setScaleX(-singer->getScaleX());
}
