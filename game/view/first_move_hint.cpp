// SPDX-License-Identifier: MIT
#include "game/view/first_move_hint.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "game/app/screen_manager.h"
#include "game/view/effect_layer.h"

namespace {

// Before every other listener (the popups' -4, the effect layer's -2): the hint only watches
// for the first touch and never takes it.
constexpr int kWatchPriority = -100;

}  // namespace

std::string FirstMoveHint::seenKey(const std::string& step) {
  return "hint_" + step;
}

FirstMoveHint* FirstMoveHint::showOnce(const std::string& step, engine::Node* tool,
                                       engine::Node* target, float delay) {
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (!effects || !tool || !target) return nullptr;
  if (engine::Settings::instance().getBool(seenKey(step), false)) return nullptr;
  FirstMoveHint* hint = engine::createAutoreleased<FirstMoveHint>();
  if (!hint) return nullptr;
  hint->step_ = step;
  if (!hint->start(tool, target, delay)) return nullptr;
  hint->setName("first_move_hint");
  effects->addChild(hint);
  return hint;
}

bool FirstMoveHint::start(engine::Node* tool, engine::Node* target, float delay) {
  // The sliding hand of the effect layer: its fingertip at the bottom, turned to point down.
  engine::Sprite* hand = engine::Sprite::create("head2.png");
  if (!hand) return false;
  hand->setName("hand");
  hand->setAnchorPoint({0.35f, 0});
  hand->setRotation(180);
  hand->setScale(MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024));
  hand->setOpacity(0);
  addChild(hand);
  // Where the tool and she are once the screen has settled; the screen outlives the hint (a
  // screen switch empties the effect layer first).
  engine::RefPtr<engine::Node> from(tool), to(target);
  runAction(engine::Sequence::create({
      engine::DelayTime::create(delay),
      engine::CallFunc::create(
          [hand, from, to] { loop(hand, worldPositionOf(from.get()), worldPositionOf(to.get())); }),
  }));
  return true;
}

void FirstMoveHint::loop(engine::Sprite* hand, engine::Vec2 from, engine::Vec2 to) {
  hand->setPosition(hand->getParent()->convertToNodeSpace(from));
  const engine::Vec2 end = hand->getParent()->convertToNodeSpace(to);
  const engine::Vec2 start = hand->getPosition();
  hand->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::FadeTo::create(0.3f, 255),
      engine::DelayTime::create(0.3f),
      engine::MoveTo::create(1.2f, end),
      engine::DelayTime::create(0.4f),
      engine::FadeTo::create(0.3f, 0),
      engine::Place::create(start),
      engine::DelayTime::create(0.4f),
  })));
}

void FirstMoveHint::onEnter() {
  engine::Node::onEnter();
  listener_ = engine::EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    dismiss();
    return false;
  };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(
      listener_, kWatchPriority);
}

void FirstMoveHint::onExit() {
  if (listener_) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(listener_);
    listener_ = nullptr;
  }
  engine::Node::onExit();
}

void FirstMoveHint::dismiss() {
  if (!isVisible()) return;
  setVisible(false);
  engine::Settings::instance().setBool(seenKey(step_), true);
  // Not removed in the middle of the touch's delivery: at the next step of the actions.
  runAction(engine::RemoveSelf::create());
}
