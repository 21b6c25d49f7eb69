// SPDX-License-Identifier: MIT
#include "game/promotion/add_more_view.h"

#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/input/touch.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/timeline.h"
#include "engine/scene/label.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_manager.h"

namespace {

constexpr const char* kLayout = "apps/add_more_anim_node.csb";
constexpr int kPollTag = 1203;
constexpr int kBubbles = 3;
constexpr float kRetry = 0.1f;

}  // namespace

AddMoreView* AddMoreView::create() {
  return createView<AddMoreView>();
}

engine::Node* AddMoreView::part(const char* name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void AddMoreView::onRun() {
  isTouchEnabled = false;
  engine::Node* layout =
      MivoReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_NONE, SCALE_NONE);
  if (!layout) return;
  addChild(layout);
  setUINode(layout);
  setVisible(false);
  for (engine::Node* bubble : slotsOf(part("root"))) {
    // A bubble, its name label and its install button sit under three different parents and belong
    // together by having the same tag.
    if (auto* text =
            dynamic_cast<engine::Label*>(childWithTag(part("name_root"), bubble->getTag()))) {
      text->setString("");
    }
    if (engine::Node* spinner = createAppSpinner()) {
      const engine::Size size = bubble->getContentSize();
      spinner->setPosition(size.width / 2, size.height / 2);
      bubble->addChild(spinner);
    }
    showBubble(bubble, false);
  }
  startFilling();
}

bool AddMoreView::listsLoaded() const {
  const AppManager* apps = AppManager::getInstance();
  return apps->getXinLoaded() && apps->getHuoBaoLoaded();
}

void AddMoreView::startFilling() {
  if (listsLoaded()) {
    fillPool(AppManager::getInstance()->getHuoBaoList().size());
    addIcon();
    return;
  }
  pollEveryTenthSecond(this, kPollTag, [this] { getHttp(); });
}

void AddMoreView::getHttp() {
  if (!listsLoaded()) return;
  // The poll must end before the filling starts, or its next tick would fill the pool again and
  // take another place.
  stopActionByTag(kPollTag);
  fillPool(AppManager::getInstance()->getHuoBaoList().size());
  addIcon();
}

// Takes the next place. filledCount goes up before the picture has arrived, so it counts places
// taken, and the place being worked on is filledCount - 1.
void AddMoreView::addIcon() {
  const int32_t i = filledCount;
  if (i > 2) return;
  const std::vector<engine::Node*> bubbles = slotsOf(part("root"));
  if (static_cast<size_t>(i) >= bubbles.size()) return;
  ++filledCount;
  AppManager* apps = AppManager::getInstance();
  const std::vector<APP_TYPE>& xin = apps->getXinList();
  const std::vector<APP_TYPE>& huoBao = apps->getHuoBaoList();
  if (i == 0) {
    // Every new application may be installed: the first bubble then stays hidden and the
    // popular ones fill the other two.
    if (xin.empty()) {
      // filledCount is already 1 here, so the nested call goes on with the second bubble.
      addIcon();
      return;
    }
    const uint32_t raw = engine::Random::shared().next() & 0x7fffffffu;
    // The remainder turns the random number into a list index: 7 with three entries picks entry 1.
    // The empty list was handled above, so the divisor is not zero.
    currentIndex = static_cast<int32_t>(raw % xin.size());
    addIcon(bubbles[0], xin[static_cast<size_t>(currentIndex)]);
    return;
  }
  currentIndex = getSuiJiShu();
  // A negative index ends the filling, and this place and those after it stay hidden.
  if (currentIndex < 0) return;
  engine::Node* bubble = bubbles[static_cast<size_t>(i)];
  addIcon(bubble, huoBao[static_cast<size_t>(currentIndex)]);
}

void AddMoreView::showBubble(engine::Node* bubble, bool shown) {
  bubble->setVisible(shown);
  // An install button under an empty place would open nothing; it shows with its bubble.
  if (engine::Node* install = childWithTag(part("anzhuang_root"), bubble->getTag())) {
    install->setVisible(shown);
  }
}

// Shows the bubble at once, with its spinner, and calls itself again every 0.1 s until the picture
// is there. Name, picture and the next place follow only then.
void AddMoreView::addIcon(engine::Node* bubble, const APP_TYPE& app) {
  showBubble(bubble, true);
  bubble->setColor({255, 255, 255});
  // filledCount and currentIndex hold still while a picture is awaited, because the next place is
  // started only at the end of this method. Slot 0 reads the new list, slots 1 and 2 the popular
  // one.
  const int32_t slot = filledCount - 1;
  if (!app.iconImage) {
    AppManager* apps = AppManager::getInstance();
    if (slot == 0) {
      apps->addPngHttp(currentIndex);
    } else {
      apps->addPngHttp3(currentIndex);
    }
    // The list entry is found again by index each retry: the list may not move, but a
    // reference into it must not be held across frames.
    const int32_t index = currentIndex;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kRetry), engine::CallFunc::create([this, bubble, slot, index] {
           const auto& list = slot == 0 ? AppManager::getInstance()->getXinList()
                                        : AppManager::getInstance()->getHuoBaoList();
           // An index that no longer fits the list ends the retries.
           if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
           addIcon(bubble, list[static_cast<size_t>(index)]);
         })}));
    return;
  }
  if (auto* text =
          dynamic_cast<engine::Label*>(childWithTag(part("name_root"), bubble->getTag()))) {
    text->setString(cutAppName(app.appName));
  }
  // onTouchEnded finds the application by this name, so it must be the full appName and not the
  // text cut for the label.
  bubble->setName(app.appName);
  addAppIcon(bubble, app.iconImage, 1);
  bubble->removeChildByName("app_loading");
  // The last place starts the wobble for all bubbles; an earlier one passes on to the next place.
  if (filledCount == kBubbles) startWobble();
  if (filledCount < kBubbles) addIcon();
}

// Bubble i starts after i seconds, then swings for 0.5 s and rests for n seconds. With three
// bubbles the starts are at 0, 1 and 2 s and each cycle lasts 3.5 s, so they move in turn and
// never together.
void AddMoreView::startWobble() {
  const std::vector<engine::Node*> bubbles = slotsOf(part("root"));
  const float n = static_cast<float>(bubbles.size());
  for (size_t i = 0; i < bubbles.size(); ++i) {
    engine::Node* bubble = bubbles[i];
    bubble->runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(i)), engine::CallFunc::create([bubble, n] {
           bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
               {engine::RotateTo::create(0.15f, 10), engine::RotateTo::create(0.2f, -10),
                engine::RotateTo::create(0.15f, 0), engine::DelayTime::create(n)})));
         })}));
  }
}

// Does not wait for the filling: a bubble whose picture is still missing appears with its spinner.
void AddMoreView::play_anim() {
  isTouchEnabled = true;
  setVisible(true);
  engine::Node* layout = getUINode();
  if (!layout) return;
  if (engine::layout::Timeline* timeline = engine::layout::loadTimeline(kLayout)) {
    layout->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
  }
}

bool AddMoreView::getIsClickNodeCircle(engine::Node* node, engine::Vec2 point, float diameter) {
  if (!node || !node->isVisible() || node->getOpacity() == 0) return false;
  if (!MivoScreenManager::getInstance()->getScreenNodeVisible(node)) return false;
  engine::Node* parent = node->getParent();
  // The node's position is given in its parent's space, so the touch point is converted there too.
  // With diameter 150 and a bubble at (100, 100), a touch at (160, 130) is about 67 away and hits,
  // while one at (160, 160) is about 85 away and misses.
  const engine::Vec2 local = parent ? parent->convertToNodeSpace(point) : point;
  const engine::Vec2 at = node->getPosition();
  return std::hypot(local.x - at.x, local.y - at.y) < diameter / 2;
}

bool AddMoreView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isTouchEnabled) return false;
  setClickNode(nullptr);
  const engine::Vec2 point = touch->getLocation();
  for (engine::Node* bubble : slotsOf(part("root"))) {
    if (getIsClickNodeCircle(bubble, point, 150)) {
      setClickNode(bubble);
      break;
    }
  }
  if (!getClickNode()) {
    for (engine::Node* install : slotsOf(part("anzhuang_root"))) {
      if (getIsClickNode(install, point)) {
        // An install button stands for the bubble with its tag, so both kinds of tap end in the
        // same lookup. A hidden bubble has no application to open.
        engine::Node* bubble = childWithTag(part("root"), install->getTag());
        if (bubble && bubble->isVisible()) setClickNode(bubble);
        break;
      }
    }
  }
  return getClickNode() != nullptr;
}

void AddMoreView::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::Node* clicked = getClickNode();
  setClickNode(nullptr);
  if (!clicked || !clicked->getParent() || clicked->getParent()->getName() != "root") return;
  const AppManager* apps = AppManager::getInstance();
  // The popular list is searched first, so an application in both lists opens with the link and
  // recommendation of its popular entry.
  const APP_TYPE* app = findAppByName(apps->getHuoBaoList(), clicked->getName());
  if (!app) app = findAppByName(apps->getXinList(), clicked->getName());
  if (app) MivoSDKManager::onApp(app->appLink, app->isRecommend);
}
