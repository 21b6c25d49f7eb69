// SPDX-License-Identifier: MIT
#include "game/app/home_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/customer_service_button_view.h"
#include "game/platform/rate_us_view.h"
#include "game/policy/policy_button_view.h"
#include "game/promotion/more_games_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// How far the title falls in, and how far the foreground is lifted on tall screens.
constexpr float kTitleDrop = 300;
constexpr float kTallScreenLift = 100;

}  // namespace

HomeView* HomeView::create() {
  return createView<HomeView>();
}

engine::Node* HomeView::part(const char* name) const {
  // Looks only at direct children of the foreground, and gives null before onRun has set it or
  // when the layout lacks the name.
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void HomeView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("kaichang_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);

  engine::Node* foreground = MivoReaderManager::getNodeFromStudio680_1024(
      "kaichang.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
  // The title, start button and eyelid all live in the foreground, so without it the screen stops
  // at its background.
  if (!foreground) return;
  setUINode(foreground);
  addChild(foreground);

  // Done before onTitleStart, which takes the title's current height as its resting place. A title
  // at 700 is lifted to 800, starts its fall at 1100 and lands on 800.
  if (MivoScreenManager::getInstance()->getOffsetMoveUp()) {
    for (engine::Node* child : foreground->getChildren()) {
      if (child->getName() != "common")
        child->setPositionY(child->getPositionY() + kTallScreenLift);
    }
  }
  if (engine::Node* common = part("common")) common->setVisible(false);

  addCornerViews();

  const engine::Size win = engine::Runtime::instance().getWinSize();
  if (engine::Sprite* notice = engine::Sprite::create("zhuyi.png")) {
    // A third of the usual small-screen scale. The anchor is the middle of the bottom edge, so the
    // notice stands 5 points above the window's bottom at any size.
    notice->setScale(MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024) * 0.33f);
    notice->setAnchorPoint({0.5f, 0});
    notice->setPosition(win.width / 2, 5);
    addChild(notice);
  }

  // Saved before onTitleStart sets the button's scale to 0; the pulse and onStart both return to
  // this value.
  if (engine::Node* start = part("start")) startScale = start->getScale();
  onTitleStart();
  onEye();
}

void HomeView::addCornerViews() {
  // The customer-service button, the more-games button, the policy button and the rate-us
  // button, added in this order; one whose creation fails is left out.
  engine::Node* customerService = KeFuBtnView::create();
  engine::Node* moreGames = MoreGamesView::create();
  engine::Node* policy = YinSiZhengCeShuPingView::create();
  engine::Node* rateUs = RateUsView::create();

  const engine::Size win = engine::Runtime::instance().getWinSize();
  const engine::Rect safe = engine::Runtime::instance().getSafeAreaRect();
  // Height of the strip above the safe area. A window 1024 high with a safe area 946 high starting
  // at 34 gives 1024 - 946 - 34 = 44.
  const float topInset = win.height - safe.size.height - safe.origin.y;
  if (customerService) {
    // Only this button is moved down by the strip, keeping the position it chose for itself
    // otherwise; the other three sit near the bottom edge.
    customerService->setPositionY(customerService->getPositionY() - topInset);
    addChild(customerService);
  }
  for (engine::Node* view : {moreGames, policy, rateUs}) {
    if (view) addChild(view);
  }
  for (engine::Node* view : {rateUs, moreGames, policy}) {
    // Overrides the height the views were created with and leaves their horizontal position alone.
    if (view) view->setPositionY(25);
  }
}

void HomeView::onTitleStart() {
  if (engine::Node* title = part("title")) {
    // Raised by the same distance that the relative move takes away, so the title lands exactly
    // where it stood.
    title->setPositionY(title->getPositionY() + kTitleDrop);
    // The fall takes 0.5 s, then three steps of 0.1 s squash the title flat, stretch it and settle
    // it at scale 1, for 0.8 s in all.
    title->runAction(engine::Sequence::create({
        engine::EaseBackOut::create(engine::MoveBy::create(0.5f, {0, -kTitleDrop})),
        engine::ScaleTo::create(0.1f, 1.1f, 0.8f),
        engine::ScaleTo::create(0.1f, 0.9f, 1.1f),
        engine::ScaleTo::create(0.1f, 1),
    }));
  }
  if (engine::Node* start = part("start")) {
    start->setScale(0);
    start->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.8f),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, startScale)),
    }));
    // Both targets derive from startScale and not from the current scale, so the one-second pulse
    // never drifts, however long the screen stays open.
    start->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, startScale * 1.1f)),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, startScale)),
    })));
  }
}

void HomeView::onEye() {
  engine::Node* eyelid = part("yanpi");
  if (!eyelid) return;
  // The lid is hidden for 2 s and shown for 0.1 s, which makes a blink every 2.1 s. The action
  // runs on this view, and the captured lid is its descendant, so the callbacks don't need to look
  // it up again.
  runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::CallFunc::create([eyelid] { eyelid->setVisible(false); }),
      engine::DelayTime::create(2),
      engine::CallFunc::create([eyelid] { eyelid->setVisible(true); }),
      engine::DelayTime::create(0.1f),
  })));
}

bool HomeView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The click node doubles as the lock: onTouchEnded leaves it set to start. The null check on
  // start matters because an unset click node is null too and would otherwise compare equal.
  engine::Node* start = part("start");
  // Once start has been pressed the screen takes no more touches.
  if (start && getClickNode() == start) return false;
  setClickNode(nullptr);
  // An unclaimed touch gets no onTouchEnded, so only a press that began on start can launch the
  // game.
  if (!getIsClickNode(start, touch->getLocation())) return false;
  setClickNode(start);
  return true;
}

void HomeView::onTouchEnded(engine::Touch*, engine::Event*) {
  // The release point isn't checked: after a press on start, lifting the finger anywhere counts.
  if (getClickNode() && getClickNode()->getName() == "start") onStart();
}

void HomeView::onStart() {
  engine::Node* start = part("start");
  if (!start) return;
  MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
    effects->addParticle("xiaoxing.plist", start, PARTICLE_SOUND_NONE);
  }
  // The endless pulse would fight the press effect over the scale. It may stop midway, say at 1.07
  // of the resting size, so the scale is reset before the effect begins.
  start->stopAllActions();
  start->setScale(startScale);
  // The scene switch is handed over as the effect's callback. It captures nothing, so it needs
  // neither this view nor the button, and the lock in onTouchBegan keeps a second press from
  // queuing another switch.
  MivoEffectManager::getInstance()->playBigToSmall(
      start, [] { MivoScreenManager::getInstance()->changeScene(SCENE_MAP, true); });
}
