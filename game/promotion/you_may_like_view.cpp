// SPDX-License-Identifier: MIT
#include "game/promotion/you_may_like_view.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "game/app/main_layer.h"
#include "game/app/reader_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/app_view.h"

namespace {

// Shows the popup of drawn popular applications over a paused main layer. onRun pauses the layer,
// hides the slots and starts the filling, at once or through the getHttp poll when the list is not
// loaded yet. The two addIcon overloads then work through the slots in turn: one draws an
// application and shows its slot, the other waits for the icon, places it and calls the first
// again. A single spinner moves along to the slot being waited for. The close button slides the
// popup out, resumes the layer and removes the popup.
constexpr const char* kLayout = "apps/app_zhanshi_shu.csb";
constexpr int kPollTag = 1202;
constexpr float kRetry = 0.01f;

}  // namespace

CaiNiXiHuanView* CaiNiXiHuanView::create() {
  return createView<CaiNiXiHuanView>();
}

// Goes through the whole tree below `node`, since each node is paused by its own call.
void CaiNiXiHuanView::game_pause(engine::Node* node) {
  if (!node) return;
  node->pause();
  for (engine::Node* child : node->getChildren()) game_pause(child);
}

// Resumes every node of the tree; no record is kept of which ones were already paused before
// game_pause.
void CaiNiXiHuanView::game_resume(engine::Node* node) {
  if (!node) return;
  node->resume();
  for (engine::Node* child : node->getChildren()) game_resume(child);
}

engine::Node* CaiNiXiHuanView::bgPart(const char* name) const {
  engine::Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
  return bg ? bg->getChildByName(name) : nullptr;
}

engine::Node* CaiNiXiHuanView::kuangRoot() const {
  return bgPart("kuang_root");
}

void CaiNiXiHuanView::moveSpinnerTo(engine::Node* slot) {
  engine::Node* spinner = getUINode() ? getUINode()->getChildByName("app_loading") : nullptr;
  engine::Node* frame = slot ? slot->getChildByName("kuang") : nullptr;
  if (!spinner || !frame || !frame->getParent()) return;
  // Spinner and frame have different parents, so the position goes through world coordinates into
  // those of the layout, which holds the spinner.
  const engine::Vec2 world = frame->getParent()->convertToWorldSpace(frame->getPosition());
  spinner->setPosition(getUINode()->convertToNodeSpace(world));
  spinner->setVisible(true);
}

void CaiNiXiHuanView::onRun() {
  game_pause(MivoMainLayer::getInstance()->getUINode());
  addGrayLayer();
  engine::Node* layout =
      MivoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
  if (layout) {
    addChild(layout);
    setUINode(layout);
    const std::vector<engine::Node*> slots = slotsOf(kuangRoot());
    if (engine::Node* spinner = createAppSpinner()) {
      spinner->setOpacity(155);
      layout->addChild(spinner);
      // The spinner waits at the first slot while the list is still loading; moveSpinnerTo needs
      // the UI node set above.
      if (!slots.empty()) moveSpinnerTo(slots.front());
    }
    for (engine::Node* slot : slots) slot->setVisible(false);
    startFilling();
  }
  const float width = engine::Runtime::instance().getWinSize().width;
  setPositionX(-width);
  runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {0, 0})));
}

void CaiNiXiHuanView::startFilling() {
  if (AppManager::getInstance()->getHuoBaoLoaded()) {
    fillPool(AppManager::getInstance()->getHuoBaoList().size());
    addIcon();
    return;
  }
  pollEveryTenthSecond(this, kPollTag, [this] { getHttp(); });
}

void CaiNiXiHuanView::getHttp() {
  if (!AppManager::getInstance()->getHuoBaoLoaded()) return;
  // Stops the poll first, so that the pool is filled and the chain of addIcon calls started only
  // once.
  stopActionByTag(kPollTag);
  fillPool(AppManager::getInstance()->getHuoBaoList().size());
  addIcon();
}

void CaiNiXiHuanView::addIcon() {
  const int32_t i = filledCount;
  const std::vector<engine::Node*> slots = slotsOf(kuangRoot());
  const std::vector<APP_TYPE>& list = AppManager::getInstance()->getHuoBaoList();
  // Ends the chain when slots or applications run out. With four applications and six slots, the
  // fifth call has i = 4 and 4 < 5 holds, so the last two slots stay hidden.
  if (static_cast<size_t>(i) >= slots.size() || list.size() < static_cast<size_t>(i) + 1) return;
  ++filledCount;
  currentIndex = getSuiJiShu();
  // A negative draw must not reach the index below.
  if (currentIndex < 0) return;
  engine::Node* slot = slots[static_cast<size_t>(i)];
  const APP_TYPE& app = list[static_cast<size_t>(currentIndex)];
  // The slot shows, and can be tapped, while its icon is still on its way.
  slot->setVisible(true);
  slot->setColor({255, 255, 255});
  if (auto* text = dynamic_cast<engine::Label*>(slot->getChildByName("name"))) {
    text->setString(cutAppName(app.appName));
  }
  // onTouchEnded looks the application up by this name.
  slot->setName(app.appName);
  addIcon(slot, app);
}

void CaiNiXiHuanView::addIcon(engine::Node* slot, const APP_TYPE& app) {
  engine::Node* spinner = getUINode() ? getUINode()->getChildByName("app_loading") : nullptr;
  if (!app.iconImage) {
    moveSpinnerTo(slot);
    // Called again on each try that finds no icon. currentIndex still belongs to this slot then,
    // because the next draw happens only after the icon is placed.
    AppManager::getInstance()->addPngHttp3(currentIndex);
    // Index and slot are captured rather than `app`, so the retry reads the entry afresh from the
    // current list.
    const int32_t index = currentIndex;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRetry), engine::CallFunc::create([this, slot, index] {
           const auto& list = AppManager::getInstance()->getHuoBaoList();
           if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
           addIcon(slot, list[static_cast<size_t>(index)]);
         })}));
    return;
  }
  engine::log("cai_view slot: %s", slot->getName().c_str());
  for (engine::Node* child : slot->getChildren()) {
    engine::log("cai_view slot child: %s", child->getName().c_str());
  }
  addAppIcon(slot->getChildByName("kuang"), app.iconImage);
  // Hidden before the next slot is tried; moveSpinnerTo shows it again if that slot has to wait
  // for its icon.
  if (spinner) spinner->setVisible(false);
  addIcon();
}

void CaiNiXiHuanView::onEnter() {
  setName("cai_view");
  MivoSDKManager::hideBanner();
  MivoBaseView::onEnter();
}

void CaiNiXiHuanView::onExit() {
  engine::Node* parent = getParent();
  // The banner stays hidden while the more-games panel or the exit dialog is still in the same
  // parent, and comes back otherwise.
  if (!parent || (!parent->getChildByName("app_view") && !parent->getChildByName("tuichu_view"))) {
    MivoSDKManager::showBanner();
  }
  MivoBaseView::onExit();
}

bool CaiNiXiHuanView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // While the popup slides out, touches are still claimed but select nothing.
  if (!isTouchEnabled) return true;
  setClickNode(nullptr);
  const engine::Vec2 point = touch->getLocation();
  for (engine::Node* slot : slotsOf(kuangRoot())) {
    if (getIsClickNode(slot, point)) {
      setClickNode(slot);
      return true;
    }
  }
  for (const char* name : {"btn_more", "btn_close"}) {
    engine::Node* button = bgPart(name);
    if (getIsClickNode(button, point)) {
      setClickNode(button);
      break;
    }
  }
  return true;
}

void CaiNiXiHuanView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* clicked = getClickNode();
  setClickNode(nullptr);
  if (!isTouchEnabled || !clicked) return;
  // Slots are told apart by their parent, since their names are now those of applications and
  // could match a button's.
  if (clicked->getParent() && clicked->getParent()->getName() == "kuang_root") {
    const APP_TYPE* app =
        findAppByName(AppManager::getInstance()->getHuoBaoList(), clicked->getName());
    if (app) MivoSDKManager::onApp(app->appLink, app->isRecommend);
    return;
  }
  if (clicked->getName() == "btn_close") {
    isTouchEnabled = false;
    const float width = engine::Runtime::instance().getWinSize().width;
    // The show resumes only after the slide, and before RemoveSelf takes out the view that runs
    // this sequence.
    runAction(engine::Sequence::create(
        {engine::EaseBackIn::create(engine::MoveTo::create(0.5f, {width, 0})),
         engine::CallFunc::create([] { game_resume(MivoMainLayer::getInstance()->getUINode()); }),
         engine::RemoveSelf::create()}));
  } else if (clicked->getName() == "btn_more") {
    if (engine::Scene* scene = engine::Runtime::instance().getRunningScene()) {
      if (engine::Node* panel = AppView::create()) scene->addChild(panel);
    }
  }
}
