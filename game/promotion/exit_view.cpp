// SPDX-License-Identifier: MIT
#include "game/promotion/exit_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/services/background_writer.h"
#include "game/app/look_saving.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/app_view.h"

namespace {

// Slides the exit dialog in, fills its slots one after another with applications drawn from the
// exit list, and carries out its buttons. onRun prepares hidden slots and their spinners, then
// startFilling either fills at once or polls getHttp until the list is loaded. From there the two
// addIcon overloads call each other: one draws an application for the next slot, the other waits
// for its icon, places it and asks for the next. filledCount and currentIndex carry the state
// between them, which works because one slot is in progress at a time.
constexpr const char* kLayout = "apps/tuichu_shu.csb";
constexpr int kPollTag = 1201;
// The filling stops at this count even when the layout holds more slots.
constexpr int kSlotsShown = 3;
constexpr float kRetry = 0.1f;

}  // namespace

TuiChuView* TuiChuView::create() {
  return createView<TuiChuView>();
}

engine::Node* TuiChuView::part(const char* name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void TuiChuView::onRun() {
  addGrayLayer();
  engine::Node* layout =
      MivoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
  if (!layout) return;
  addChild(layout);
  setUINode(layout);

  engine::Node* slots = part("gengduo");
  if (slots) {
    // The spinners sit in a node placed and scaled like the slots, one per slot at its place.
    engine::Node* loading = engine::Node::create();
    loading->setName("loading_node");
    loading->setPosition(slots->getPosition());
    loading->setScale(slots->getScaleX());
    layout->addChild(loading);
    for (engine::Node* slot : slotsOf(slots)) {
      slot->setVisible(false);
      if (engine::Node* spinner = createAppSpinner()) {
        // The shared tag pairs spinner and slot: addIcon finds the spinner to remove by the tag of
        // the slot it has just filled.
        spinner->setTag(slot->getTag());
        spinner->setPosition(slot->getPosition());
        loading->addChild(spinner);
      }
    }
  }
  startFilling();

  const float width = engine::Runtime::instance().getWinSize().width;
  // Starts one window width to the left, so that the move to x = 0 brings the dialog in from the
  // side.
  setPositionX(-width);
  runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {0, 0})));
}

void TuiChuView::startFilling() {
  AppManager* apps = AppManager::getInstance();
  if (apps->getTuiChuLoaded()) {
    engine::log("http tuichu_app name : !!!MivoData::getInstance()->getISAPPQUEST");
    fillPool(apps->getTuiChuList().size());
    addIcon();
    return;
  }
  engine::log("http tuichu_app name : MivoData::getInstance()->getISAPPQUEST");
  pollEveryTenthSecond(this, kPollTag, [this] { getHttp(); });
}

void TuiChuView::getHttp() {
  AppManager* apps = AppManager::getInstance();
  if (!apps->getTuiChuLoaded()) return;
  engine::log("http tuichu_app name AppManager::getInstance()->getIsTuiChu()");
  // The poll has to end before the filling starts, or each further step would refill the pool and
  // start another chain of addIcon calls.
  stopActionByTag(kPollTag);
  fillPool(apps->getTuiChuList().size());
  addIcon();
}

void TuiChuView::addIcon() {
  const int32_t i = filledCount;
  const std::vector<engine::Node*> slots = slotsOf(part("gengduo"));
  const std::vector<APP_TYPE>& list = AppManager::getInstance()->getTuiChuList();
  // Ends the chain when slots or applications run out. With two applications in the list, the
  // third call has i = 2 and 2 < 3 holds, so the third slot stays hidden.
  if (static_cast<size_t>(i) >= slots.size() || list.size() < static_cast<size_t>(i) + 1) return;
  ++filledCount;
  currentIndex = getSuiJiShu();
  // A negative draw ends the filling here, before it could be used as an index.
  if (currentIndex < 0) return;
  addIcon(slots[static_cast<size_t>(i)], list[static_cast<size_t>(currentIndex)]);
}

void TuiChuView::addIcon(engine::Node* slot, const APP_TYPE& app) {
  if (!app.iconImage) {
    AppManager::getInstance()->addPngHttp2(currentIndex);
    // The retry keeps the index, not the reference `app`, and looks the entry up again in the list
    // as it is by then, with a range check.
    const int32_t index = currentIndex;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRetry), engine::CallFunc::create([this, slot, index] {
           const auto& list = AppManager::getInstance()->getTuiChuList();
           if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
           addIcon(slot, list[static_cast<size_t>(index)]);
         })}));
    return;
  }
  slot->setVisible(true);
  slot->setColor({255, 255, 255});
  setAppNameFitting(dynamic_cast<engine::Label*>(slot->getChildByName("name")), app.appName);
  // The slot takes the application's name because onTouchEnded finds the tapped application by it.
  slot->setName(app.appName);
  addAppIcon(slot, app.iconImage);
  if (engine::Node* loading = part("loading_node")) {
    if (engine::Node* spinner = loading->getChildByTag(slot->getTag())) {
      spinner->removeFromParent();
    }
  }
  // Goes on to the next slot only now that this one is finished, so currentIndex stays valid
  // through all its retries. After the third slot 3 < 3 fails and the chain ends.
  if (filledCount < kSlotsShown) addIcon();
}

void TuiChuView::onEnter() {
  listener_ = makeTouchListener();
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                     -10);
  setName("tuichu_view");
  MivoSDKManager::hideBanner();
  engine::Node::onEnter();
}

void TuiChuView::onExit() {
  // Renamed before the rest of the clean-up, so that a search of the parent for "tuichu_view" no
  // longer finds a dialog that is leaving.
  setName("removed_tuichu_view");
  leavePromotionView(getParent(), listener_);
  engine::Node::onExit();
}

bool TuiChuView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isTouchEnabled) return true;
  setClickNode(nullptr);
  const engine::Vec2 point = touch->getLocation();
  for (engine::Node* slot : slotsOf(part("gengduo"))) {
    // A hit on the slot's child "wan" counts as a hit on the slot itself.
    if (getIsClickNode(slot, point) || getIsClickNode(slot->getChildByName("wan"), point)) {
      setClickNode(slot);
      return true;
    }
  }
  for (const char* name : {"close", "tuichu", "more_apps"}) {
    engine::Node* button = part(name);
    if (getIsClickNode(button, point)) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void TuiChuView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* clicked = getClickNode();
  setClickNode(nullptr);
  if (!isTouchEnabled || !clicked) return;
  // The parent is checked before the name: slots are named after applications, and one called
  // "close" must not act as the close button.
  if (clicked->getParent() && clicked->getParent()->getName() == "gengduo") {
    const APP_TYPE* app =
        findAppByName(AppManager::getInstance()->getTuiChuList(), clicked->getName());
    if (app) MivoSDKManager::onApp(app->appLink, app->isRecommend);
    return;
  }
  const std::string& name = clicked->getName();
  if (name == "close") {
    // During the half second of sliding out, touches are still claimed but no longer do anything.
    isTouchEnabled = false;
    const float width = engine::Runtime::instance().getWinSize().width;
    runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(0.5f, {width, 0})),
         engine::RemoveSelf::create()}));
  } else if (name == "tuichu") {
    // The game ends here: what she made on the screen left open is kept first.
    keepLookOfScreen(MivoScreenManager::getInstance()->getCurrentScene());
    // On disk, with the store's last values, before the platform ends the process.
    engine::BackgroundWriter::shared().drain();
    MivoSDKManager::onExit();
  } else if (name == "more_apps") {
    if (engine::Scene* scene = engine::Runtime::instance().getRunningScene()) {
      if (engine::Node* panel = AppView::create()) scene->addChild(panel);
    }
  }
}
