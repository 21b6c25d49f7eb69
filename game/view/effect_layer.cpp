// SPDX-License-Identifier: MIT
#include "game/view/effect_layer.h"

#include <cmath>

#include "engine/actions/animate.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/app/layer_singleton.h"
#include "game/app/screen_manager.h"
#include "game/state/process_singletons.h"
#include "game/trophies/print_screen_view.h"
#include "game/view/sound_manager.h"

namespace {

// After the popups (-4), before every screen, button and tool.
constexpr int kTouchPriority = -2;
constexpr float kStarInterval = 0.1f;
// With one step every 0.1 s this makes about 50 stars a second. A star lives 1.1 s (0.3 + 0.5 +
// 0.3), so about 55 are on the layer at once.
constexpr int kStarsPerStep = 5;

float smallScale() {
  return MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
}

// A null result means silence: addParticle tests for it before it asks the sound manager to play
// anything.
const char* particleSound(PARTICLE_SOUND_STYPE sound) {
  switch (sound) {
    case PARTICLE_SOUND_LINGLING:
      return "lingling.mp3";
    case PARTICLE_SOUND_FANGWUTI:
      return "fangwuti.mp3";
    default:
      return nullptr;
  }
}

}  // namespace

// A null node gives a default-constructed point rather than a failure, and a node without a parent
// gives its own position unchanged. For a parent whose origin lies at world (100, 50), unscaled
// and unrotated, a child at (10, 5) gives (110, 55).
engine::Vec2 worldPositionOf(const engine::Node* node) {
  if (!node) return {};
  const engine::Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

MivoEffectLayer* MivoEffectLayer::getInstance() {
  return layerInstance<MivoEffectLayer>();
}

void MivoEffectLayer::onEnter() {
  // The step runs whether or not the stars are on; update() checks the switch each time, so
  // setIsScreenStar needs no scheduling of its own.
  schedule([this](float dt) { update(dt); }, kStarInterval, "update");
  touchListener = engine::EventListenerTouchOneByOne::create();
  // Swallowing applies only to a touch that onTouchBegan claims, so with no item being dragged the
  // touch goes on to the later listeners.
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    onTouchCancelled(t, e);
  };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(
      touchListener, kTouchPriority);
  engine::Layer::onEnter();
}

// The listener's callbacks hold a bare pointer to this layer, so it must leave the dispatcher
// here; onEnter makes a new one on the next entry.
void MivoEffectLayer::onExit() {
  if (touchListener) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(touchListener);
    touchListener = nullptr;
  }
  unschedule("update");
  engine::Layer::onExit();
}

bool MivoEffectLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return getChildByName("drop_view") != nullptr;
}

// Nothing to do in this and the next two handlers: claiming the touch is what keeps it from the
// screens and buttons.
void MivoEffectLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void MivoEffectLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void MivoEffectLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

// The elapsed time is ignored, so a late step still adds one batch and does not catch up.
void MivoEffectLayer::update(float) {
  if (IsScreenStar) addScreenStar();
}

void MivoEffectLayer::addScreenStar() {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  // Whole pixels, and at least 1, because the sizes are divisors of the modulo below. A width of
  // 680.5 becomes 680, giving x from 0 to 679.
  const uint32_t width = std::max<uint32_t>(1, static_cast<uint32_t>(std::floor(win.width)));
  const uint32_t height = std::max<uint32_t>(1, static_cast<uint32_t>(std::floor(win.height)));
  const float bigScale = MivoScreenManager::getInstance()->getScreenBigScale(680, 1024);
  engine::Random& random = engine::Random::shared();
  for (int i = 0; i < kStarsPerStep; ++i) {
    engine::Sprite* star = engine::Sprite::create("xingxing.png");
    addChild(star);
    star->setScale(0);
    const float x = static_cast<float>(random.next() % width);
    const float y = static_cast<float>(random.next() % height);
    star->setPosition(x, y);
    // One of 0, 0.1, ... 0.9 times the big scale; a star aimed at 0 never shows.
    const float target = bigScale * static_cast<float>(random.next() % 10) / 10.0f;
    // The steps run one after another, and removal must come last: without it the invisible stars
    // would pile up on the layer.
    star->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, target), engine::RotateTo::create(0.5f, 20),
         engine::FadeTo::create(0.3f, 0), engine::RemoveSelf::create()}));
  }
}

void MivoEffectLayer::addParticle(const std::string& file, engine::Vec2 position,
                                  PARTICLE_SOUND_STYPE sound) {
  engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
  // Returning here also skips the sound, so a burst that could not be created is silent.
  if (!particle) return;
  // Stays until the next screen switch clears the layer.
  particle->setAutoRemoveOnFinish(false);
  // Callers pass world points, while a child's position is in the layer's own space.
  particle->setPosition(convertToNodeSpace(position));
  particle->setScale(smallScale());
  addChild(particle);
  if (const char* effect = particleSound(sound)) {
    MivoSoundManager::getInstance()->onPlayEffect(effect);
  }
}

// A null node does not cancel the burst; it appears at the default point that worldPositionOf
// returns.
void MivoEffectLayer::addParticle(const std::string& file, engine::Node* node,
                                  PARTICLE_SOUND_STYPE sound) {
  addParticle(file, worldPositionOf(node), sound);
}

void MivoEffectLayer::addPrintScreen() {
  if (PrintScreenView* view = PrintScreenView::create()) addChild(view);
}

void MivoEffectLayer::addClickHead(engine::Node* node, HEADPOSITION position) {
  // Removing the old hand first keeps at most one on the layer, and clickHead always refers to the
  // newest.
  removeClickHead();
  engine::Sprite* hand = engine::Sprite::create("head3.png");
  clickHead = hand;
  addChild(hand);
  hand->setScale(smallScale());
  hand->setAnchorPoint({0.25f, 0.7f});  // the fingertip
  // Must follow setScale, which sets both axes and would undo the mirroring. At a scale of 0.5 the
  // hand ends with x -0.5 and y 0.5.
  if (position == kHeadMirrored) hand->setScaleX(-hand->getScaleX());
  hand->setPosition(convertToNodeSpace(worldPositionOf(node)));
  engine::Animation* tapping = engine::Animation::create({"head3.png", "head4.png"}, 0.3f);
  tapping->setRestoreOriginalFrame(true);
  hand->runAction(engine::RepeatForever::create(engine::Animate::create(tapping)));
}

void MivoEffectLayer::removeClickHead() {
  if (!clickHead) return;
  // A screen switch may have cleared the layer already.
  if (clickHead->getParent()) clickHead->removeFromParent();
  // Releases the layer's own reference, which would otherwise keep the removed sprite alive.
  clickHead = nullptr;
}

void MivoEffectLayer::addMoveHead(engine::Vec2 from, engine::Vec2 to) {
  removeMoveHead();
  engine::Sprite* hand = engine::Sprite::create("head2.png");
  moveHead = hand;
  hand->setAnchorPoint({0.35f, 0});
  hand->setRotation(180);
  hand->setScale(smallScale());
  // Both ends are converted once, when the hand is made, so it does not follow a node that moves
  // later.
  const engine::Vec2 start = convertToNodeSpace(from);
  const engine::Vec2 end = convertToNodeSpace(to);
  hand->setPosition(start);
  // A one-second glide, then a jump back too short to see. Both moves have absolute targets, so
  // repeating them adds no drift.
  hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveTo::create(1.0f, end), engine::MoveTo::create(0.01f, start)})));
  addChild(hand);
}

void MivoEffectLayer::addMoveHead(engine::Node* node, engine::Vec2 to) {
  addMoveHead(worldPositionOf(node), to);
}

void MivoEffectLayer::addMoveHead(engine::Node* nodeA, engine::Node* nodeB) {
  addMoveHead(worldPositionOf(nodeA), worldPositionOf(nodeB));
}

// In a window 900 wide, a node at x 100 gets a slide to x 400 at the same height. The end is not
// clamped, so from a node in the right third it lies beyond the edge.
void MivoEffectLayer::addMoveHead(engine::Node* node) {
  const engine::Vec2 from = worldPositionOf(node);
  const float third = engine::Runtime::instance().getWinSize().width / 3;
  addMoveHead(from, engine::Vec2{from.x + third, from.y});
}

void MivoEffectLayer::removeMoveHead() {
  if (!moveHead) return;
  // A screen switch may have cleared the layer already.
  if (moveHead->getParent()) moveHead->removeFromParent();
  moveHead = nullptr;
}

MivoEffectManager* MivoEffectManager::getInstance() {
  return processSingleton<MivoEffectManager>();
}

// Both targets come from the scale at the moment of the call, so the node should be at its resting
// scale: from 0.5 it grows to 0.6 and returns to 0.5. With a null node nothing happens and the
// callback is not called.
void MivoEffectManager::playBigToSmall(engine::Node* node, std::function<void()> callback) {
  if (!node) return;
  const float sx = node->getScaleX();
  const float sy = node->getScaleY();
  engine::FiniteTimeAction* pop = engine::Sequence::create(
      {engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f)),
       engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, sx, sy))});
  // The callback is the last step of the sequence, so it does not run if the node's actions are
  // stopped before the pop ends.
  if (callback) {
    pop = engine::Sequence::create({pop, engine::CallFunc::create(std::move(callback))});
  }
  node->runAction(pop);
}

// The three relative turns add up to zero. With 10 degrees and a quarter of 0.1 s the node goes to
// +10, then -10, then back to its start in 0.4 s. Any running action blocks the rock, a pop
// included.
void MivoEffectManager::playRock(engine::Node* node, float degrees, float quarter) {
  if (!node || node->getNumberOfRunningActions() > 0) return;
  node->runAction(engine::Sequence::create({
      engine::RotateBy::create(quarter, degrees),
      engine::RotateBy::create(2 * quarter, -2 * degrees),
      engine::RotateBy::create(quarter, degrees),
  }));
}
