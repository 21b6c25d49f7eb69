// SPDX-License-Identifier: MIT
#include "game/steps/facecare/mask_view.h"

#include <cstdint>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/scene/sprite.h"
#include "game/app/button_layer.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/steps/facecare/mask_tool_view.h"
#include "game/view/first_move_hint.h"
#include "game/view/sound_manager.h"

namespace {

// On tall, narrow phones the head is lifted clear of the tool panel.
constexpr float kTallPhoneLift = 100;
constexpr float kEyesOpenSeconds = 2.0f;
constexpr float kEyesShutSeconds = 0.1f;
constexpr int kStarCount = 30;

// random() mod n; 0 when n is not positive (a node without size).
uint32_t randomBelow(float n) {
  // The test comes before the cast because converting a negative float to an unsigned type is
  // undefined. A width of 120.7 gives 0 to 119.
  return engine::Random::shared().below(static_cast<uint32_t>(n > 0 ? n : 0));
}

// Reaches direct children only and accepts a missing container, so callers can pass a lookup's
// result straight in.
void setOpacityOfChildren(engine::Node* container, uint8_t opacity) {
  if (!container) return;
  for (engine::Node* child : container->getChildren()) child->setOpacity(opacity);
}

// The panel's pages have slid in by then.
constexpr float kHintDelay = 1.2f;

}  // namespace

MaskView* MaskView::create() {
  return createView<MaskView>();
}

// The head is stored with setUINode before the tool panel is made, because the panel reaches each
// part of the face through this view's UI node. Without the head layout there is no panel and no
// blinking either.
void MaskView::onRun() {
  engine::Node* head =
      MivoReaderManager::getNodeFromStudio680_1024("nursing.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
  if (!head) return;
  setUINode(head);
  addChild(head);
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("nursing_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);

  if (MivoScreenManager::getInstance()->getOffsetMoveUp()) {
    for (engine::Node* child : head->getChildren()) {
      child->setPositionY(child->getPositionY() + kTallPhoneLift);
    }
  }

  MaskToolView* tools = MaskToolView::create();
  addChild(tools);

  // These parts start at opacity 1 rather than hidden, since the panel's tools read 1 as absent
  // and raise it when the part is put on.
  for (const char* absent :
       {"shuiguopian1", "shuiguopian2", "sidai", "roushunfa", "chuifengjifa"}) {
    if (engine::Node* node = head->getChildByName(absent)) node->setOpacity(1);
  }
  if (engine::Node* strands = head->getChildByName("fasi")) strands->setVisible(false);
  // A wet patch at 1 counts as dry, which lets the showers fade it in.
  setOpacityOfChildren(head->getChildByName("toufashi"), 1);
  setOpacityOfChildren(head->getChildByName("lianshi"), 1);

  onEye();
  // The button stays hidden until the panel's onFinish shows it again.
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(false);
  // A first-time player is shown the first move: the shampoo onto her hair (a bubble zone).
  if (tools && tools->getUINode()) {
    engine::Node* zones = head->getChildByName("paopao");
    // Picks the middle zone: of 5 zones, the one at index 2. Without zones the hint points at the
    // messy hair instead.
    const size_t count = zones ? zones->getChildren().size() : 0;
    engine::Node* hair = count ? zones->getChildren()[count / 2] : head->getChildByName("zafa");
    FirstMoveHint::showOnce("facecare", findNodeByPath(tools->getUINode(), "tool/tool1/xifashui"),
                            hair, kHintDelay);
  }
}

// To be started once per view, as a second call would add a second loop beside the first.
void MaskView::onEye() {
  engine::Node* head = getUINode();
  if (!head) return;
  engine::Node* lids = head->getChildByName("yanpi");
  engine::Node* eyes = head->getChildByName("yanjing");
  auto show = [lids, eyes](bool shut) {
    if (lids) lids->setVisible(shut);
    if (eyes) eyes->setVisible(!shut);
  };
  runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::CallFunc::create([this, show] {
        // Only the opening half asks the flag; the shutting half would change nothing on eyes that
        // are kept shut.
        if (!eyesClosed) show(false);
      }),
      engine::DelayTime::create(kEyesOpenSeconds),
      engine::CallFunc::create([show] { show(true); }),
      engine::DelayTime::create(kEyesShutSeconds),
  })));
}

// Changes the eyes at once instead of waiting for the next blink. The flag is set even without a
// head.
void MaskView::onCloseEye(bool close) {
  if (engine::Node* head = getUINode()) {
    if (engine::Node* lids = head->getChildByName("yanpi")) lids->setVisible(close);
    if (engine::Node* eyes = head->getChildByName("yanjing")) eyes->setVisible(!close);
  }
  eyesClosed = close;
}

// The stars are children of the node and placed within its own size, so they move and scale with
// it. Each one lives 1.1 s (0.3 growing, 0.5 turning, 0.3 fading) and then removes itself, so
// repeated bursts don't pile up.
void MaskView::addXing(engine::Node* node) {
  if (!node) return;
  const engine::Size area = node->getContentSize();
  for (int i = 0; i < kStarCount; ++i) {
    engine::Sprite* star = engine::Sprite::create("xingxing.png");
    if (!star) continue;
    node->addChild(star);
    star->setScale(0);
    const uint32_t x = randomBelow(area.width);
    const uint32_t y = randomBelow(area.height);
    star->setPosition(static_cast<float>(x), static_cast<float>(y));
    // Gives 0 to 0.9 in tenths; a star that draws 0 is never seen.
    const float size = static_cast<float>(engine::Random::shared().next() % 10) / 10;
    star->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, size),
        engine::RotateTo::create(0.5f, 20),
        engine::FadeTo::create(0.3f, 0),
        engine::RemoveSelf::create(),
    }));
  }
  MivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}
