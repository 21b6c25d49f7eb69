// SPDX-License-Identifier: MIT
#include "game/promotion/app_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/app_slots.h"

namespace {

// Builds the sliding panel of promoted applications and fills it slot by slot. onRun lays out the
// scroll view and calls start, which waits through getHttp until both lists are in; then addXin
// fills the upper slots and addGengDuo the rows of four below, each step handing a slot to
// addIcon, which waits for the icon and calls continueFilling for the next. The counters xinCount,
// cengIndex and cengSlot say which slot the chain is on, and isXinDone which half. Touches come
// through the panel's own listener, and closing slides the panel out and removes it.
constexpr const char* kBackground = "apps/apps_bj_shu.csb";
constexpr const char* kContent = "apps/apps_shu.csb";
constexpr const char* kCloseBar = "apps/apps_shu_close.csb";
constexpr const char* kRow = "apps/apps_1ceng_shu.csb";
constexpr const char* kBadge = "apps/more_new.png";
constexpr int kPollTag = 1200;
// Height of one row of four in the row layout's own units.
constexpr float kRowHeight = 280;
// A press that ends this close to where it began (both axes) is a tap on an application.
constexpr float kTapSlop = 20;
// The content ends this far below its "end" marker.
constexpr float kBottomMargin = 20;

engine::Node* child(engine::Node* parent, const char* name) {
  return parent ? parent->getChildByName(name) : nullptr;
}

// `point` of `node`'s parent space, in the space of `target`.
engine::Vec2 positionIn(engine::Node* target, engine::Node* node) {
  // World space is the common ground between two nodes with different parents; a node without a
  // parent has its position taken as a world position already.
  const engine::Vec2 world = node->getParent()
                                 ? node->getParent()->convertToWorldSpace(node->getPosition())
                                 : node->getPosition();
  return target->convertToNodeSpace(world);
}

engine::FiniteTimeAction* afterDelay(float seconds, std::function<void()> then) {
  return engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(then))});
}

}  // namespace

AppView* AppView::create() {
  return createView<AppView>();
}

engine::Node* AppView::contentPart(const char* name) const {
  engine::Node* gundong = child(getUINode(), "gundong");
  return child(gundong, name);
}

engine::Node* AppView::spinner() const {
  return child(getUINode(), "app_loading");
}

engine::ScrollView* AppView::getScrollView() const {
  return dynamic_cast<engine::ScrollView*>(getChildByName("scroll_view"));
}

void AppView::onRun() {
  engine::Runtime& runtime = engine::Runtime::instance();
  const engine::Size win = runtime.getWinSize();

  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024(kBackground, ALIGN_CENTER, SCALE_BIG);
  setUIBgNode(background);
  engine::Node* content =
      MivoReaderManager::getNodeFromStudio680_1024(kContent, ALIGN_CENTER_TOP, SCALE_SMALL);
  setUINode(content);
  closeNode = MivoReaderManager::getNodeFromStudio680_1024(kCloseBar, ALIGN_LEFT_TOP, SCALE_SMALL);

  // Slots start hidden and addIcon shows each one once its icon is there, so slots beyond the end
  // of the list stay invisible.
  for (engine::Node* slot : slotsOf(contentPart("xin"))) slot->setVisible(false);

  if (background) addChild(background);

  const engine::Rect safe = runtime.getSafeAreaRect();
  // The strip above the safe area, in whole units: a window 1280 high with a safe area starting at
  // 34 and 1200 high gives 46, so the scroll view becomes 1234 high.
  const float top = std::trunc(win.height - safe.size.height - safe.origin.y);

  engine::ScrollView* scroll = engine::ScrollView::create({win.width, win.height - top});
  if (scroll) {
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setName("scroll_view");
    scroll->setAnchorPoint({0, 0});
    scroll->setPosition(convertToNodeSpace({0, 0}));
    scroll->setSwallowTouches(false);
    scroll->setBounceable(false);
    // The panel routes every touch to the scroll view itself.
    scroll->setTouchEnabled(false);
    addChild(scroll);
    // Until the lists are in, the content is one window tall, so its top shows below the inset
    // exactly where it will show once the content is sized.
    scroll->setContentSize(win);
    if (content) scroll->getContainer()->addChild(content);
    scroll->setContentOffset(scroll->minContainerOffset(), false);
  }

  if (closeNode) {
    // The close bar is a child of the panel, not of the scrolled content, so it stays in place
    // while the content moves; it is lowered by the same inset as the scroll view.
    addChild(closeNode);
    closeNode->setPositionY(closeNode->getPositionY() - top);
  }

  if (content) {
    for (engine::Node* node : content->getChildren()) {
      if (node->getName() == "close") node->setVisible(false);
    }
    if (engine::Node* loading = createAppSpinner()) {
      content->addChild(loading);
      const std::vector<engine::Node*> slots = slotsOf(contentPart("xin"));
      engine::Node* frame = slots.empty() ? nullptr : child(slots.front(), "kuang");
      if (frame) loading->setPosition(positionIn(content, frame));
      loading->setVisible(true);
      loading->setOpacity(155);
    }
  }

  // On the first panel of the run filling starts after 0.5 s, the length of the slide-in below,
  // and the spinner stays hidden until then. Later panels start filling at once.
  if (AppManager::getInstance()->getisFirst()) {
    if (engine::Node* loading = spinner()) loading->setVisible(false);
    runAction(afterDelay(0.5f, [this] {
      if (engine::Node* loading = spinner()) loading->setVisible(true);
      start();
    }));
  } else {
    start();
  }

  setPositionX(-win.width);
  runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {0, 0})));
}

// With both lists already in, getHttp runs right away; otherwise it is polled and does whatever
// part of its work the lists allow at that moment.
void AppView::start() {
  AppManager* apps = AppManager::getInstance();
  if (apps->getXinLoaded() && apps->getHuoBaoLoaded()) {
    getHttp();
    return;
  }
  pollEveryTenthSecond(this, kPollTag, [this] { getHttp(); });
}

// Works in two stages and may be called many times. The content is sized as soon as the popular
// list is in, once only because of isLayoutPending; filling waits for both lists, since the lower
// rows follow the upper ones without another check.
void AppView::getHttp() {
  AppManager* apps = AppManager::getInstance();
  engine::Node* content = getUINode();
  if (isLayoutPending && apps->getHuoBaoLoaded()) {
    isLayoutPending = false;
    // Rounds up to whole rows of four: 8 applications give 2 rows, 9 give 3, and an empty list
    // gives 0.
    cengNum = static_cast<int32_t>((apps->getHuoBaoList().size() + 3) / 4);
    engine::Node* xin = contentPart("xin");
    engine::Node* gengduo = contentPart("gengduo");
    engine::Node* end = child(content, "end");
    engine::ScrollView* scroll = getScrollView();
    if (xin && gengduo && end && scroll) {
      // The end marker drops by one scaled row height per row: from 400 at scale 1, three rows put
      // it at -440. A negative result is what turns dragging on.
      const float endY =
          gengduo->getPositionY() - kRowHeight * xin->getScaleX() * static_cast<float>(cengNum);
      end->setPositionY(endY);
      if (endY < 0) isScrollEnabled = true;
      const engine::Size win = engine::Runtime::instance().getWinSize();
      const float yE = positionIn(this, end).y;
      // With a window of 1280 and the marker at -440 the height is 1280 + 440 + 20 = 1740. The
      // content then moves up by the 460 gained, so its top keeps its distance from the
      // container's top, and the offset is set again to show that top.
      const float height = win.height - yE + kBottomMargin;
      scroll->setContentSize({win.width, height});
      content->setPositionY(content->getPositionY() + height - win.height);
      scroll->setContentOffset(scroll->minContainerOffset(), false);
    }
  }
  if (!isXinDone && apps->getXinLoaded() && apps->getHuoBaoLoaded()) {
    // The poll has to stop before the chain starts: isXinDone turns true only after the last upper
    // slot, so another poll until then would start a second chain on the same counters.
    stopActionByTag(kPollTag);
    addXin();
  }
}

// Fills one upper slot per call and ends when either the slots or the applications run out. The
// counter advances before addIcon runs, which is why addIcon and addBadge take xinCount - 1 as the
// current index.
void AppView::addXin() {
  const int32_t i = xinCount;
  const std::vector<engine::Node*> slots = slotsOf(contentPart("xin"));
  const std::vector<APP_TYPE>& list = AppManager::getInstance()->getXinList();
  if (static_cast<size_t>(i) >= slots.size() || list.size() < static_cast<size_t>(i) + 1) {
    // Must be set before the lower rows begin, because addIcon, addBadge and continueFilling
    // choose their list and counters by it.
    isXinDone = true;
    runAction(afterDelay(AppManager::getInstance()->getisFirst() ? 0.0f : 0.33f,
                         [this] { addGengDuo(); }));
    return;
  }
  ++xinCount;
  addIcon(slots[static_cast<size_t>(i)], list[static_cast<size_t>(i)], true);
}

void AppView::addGengDuo() {
  cengIndex = 0;
  addGengDuoCeng(0);
}

void AppView::addGengDuoCeng(int32_t row) {
  // Ends the whole chain: the rows are numbered from 0, so the number equal to cengNum is one past
  // the last, and with no rows nothing is built.
  if (row == cengNum) return;
  engine::Node* anchor = contentPart("gengduo");
  engine::Node* layout = MivoReaderManager::getNodeFromStudio680_1024(kRow, ALIGN_NONE, SCALE_NONE);
  if (!anchor || !layout) return;
  anchor->addChild(layout);
  engine::Node* rowSlots = child(layout, "gengduo");
  for (engine::Node* slot : slotsOf(rowSlots)) slot->setVisible(false);
  // addGengDuoIcon finds the row again by this tag, so it has to equal cengIndex.
  layout->setTag(row);
  const float scale = rowSlots ? rowSlots->getScaleY() : 1.0f;
  layout->setPosition(0, scale * -kRowHeight * static_cast<float>(row));
  cengSlot = 0;
  addGengDuoIcon();
}

void AppView::addGengDuoIcon() {
  engine::Node* layout = childWithTag(contentPart("gengduo"), cengIndex);
  const std::vector<engine::Node*> slots = slotsOf(child(layout, "gengduo"));
  const int32_t j = cengSlot;
  // Position in the popular list: row 2, slot 1 is entry 9. With 9 applications that entry does
  // not exist, so the chain moves on to row 3, which equals cengNum and ends it.
  const int32_t d = cengIndex * 4 + j;
  const std::vector<APP_TYPE>& list = AppManager::getInstance()->getHuoBaoList();
  if (static_cast<size_t>(j) < slots.size() && list.size() >= static_cast<size_t>(d) + 1) {
    ++cengSlot;
    addIcon(slots[static_cast<size_t>(j)], list[static_cast<size_t>(d)], true);
    return;
  }
  runAction(afterDelay(0.08f, [this] {
    ++cengIndex;
    addGengDuoCeng(cengIndex);
  }));
}

void AppView::moveSpinnerTo(engine::Node* slot) {
  engine::Node* loading = spinner();
  engine::Node* frame = child(slot, "kuang");
  if (!loading) return;
  loading->setVisible(true);
  // The spinner is a child of the content while the frame sits deeper in a slot, so the frame's
  // position is converted first.
  if (frame) loading->setPosition(positionIn(getUINode(), frame));
}

void AppView::addBadge(engine::Node* slot) {
  bool badged = false;
  if (isXinDone) {
    // cengSlot has already moved on to the next slot, hence the - 1: in row 1 with cengSlot at 3
    // the entry is 6, which gets a badge when the drawn positions include 6.
    const int32_t d = cengIndex * 4 + cengSlot - 1;
    const auto& positions = AppManager::getInstance()->getBottomNew();
    badged = std::find(positions.begin(), positions.end(), d) != positions.end();
  } else {
    const int32_t row = AppManager::getInstance()->getNewRowIndex();
    if (row >= 0 && static_cast<size_t>(row) < newTable.size()) {
      const auto& slots = newTable[static_cast<size_t>(row)];
      badged = std::find(slots.begin(), slots.end(), xinCount - 1) != slots.end();
    }
  }
  if (!badged) return;
  if (engine::Sprite* badge = engine::Sprite::create(kBadge)) {
    const engine::Size size = slot->getContentSize();
    badge->setPosition(0.95f * size.width, 0.95f * size.height);
    slot->addChild(badge);
  }
}

void AppView::continueFilling() {
  if (isXinDone) {
    addGengDuoIcon();
  } else {
    addXin();
  }
}

// Dresses one slot and holds the chain on it until the icon is there: without an icon it requests
// one and calls itself again after 0.01 s with firstTry false. Only the pass that finds the icon
// shows the slot, adds the badge and continues, so one missing icon delays all slots after it.
void AppView::addIcon(engine::Node* slot, const APP_TYPE& application, bool firstTry) {
  const bool first = AppManager::getInstance()->getisFirst();
  slot->setColor({255, 255, 255});
  auto* name = dynamic_cast<engine::Label*>(slot->getChildByName("name"));
  setAppNameFitting(name, application.appName);
  // openTappedApplication looks the application up by this name, so the slot must carry the full
  // name from the list. From here on slots are reached by position, not by their layout names.
  slot->setName(application.appName);

  if (!application.iconImage) {
    moveSpinnerTo(slot);
    // The chain waits on this slot, so the indexes still point at it when the retry comes.
    const bool lower = isXinDone;
    const int32_t index = lower ? cengIndex * 4 + cengSlot - 1 : xinCount - 1;
    if (lower) {
      AppManager::getInstance()->addPngHttp3(index);
    } else {
      AppManager::getInstance()->addPngHttp(index);
    }
    // The index is captured instead of the application, and the entry is looked up and
    // range-checked afresh when the delay ends, so no reference into the list is held across
    // frames.
    runAction(afterDelay(0.01f, [this, slot, lower, index] {
      AppManager* apps = AppManager::getInstance();
      const std::vector<APP_TYPE>& list = lower ? apps->getHuoBaoList() : apps->getXinList();
      if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
      addIcon(slot, list[static_cast<size_t>(index)], false);
    }));
    return;
  }

  engine::Node* icon = addAppIcon(slot->getChildByName("kuang"), application.iconImage);
  slot->setVisible(true);
  if (engine::Node* loading = spinner()) loading->setVisible(false);
  // Icons that were ready at once on a later panel appear without a fade; on the first panel, or
  // after a wait, icon and name fade in.
  if (first || !firstTry) {
    if (icon) {
      icon->setOpacity(0);
      icon->runAction(engine::FadeTo::create(0.5f, 255));
    }
    if (name) {
      name->setOpacity(0);
      name->runAction(engine::FadeTo::create(0.5f, 255));
    }
  }
  addBadge(slot);
  // Later panels continue by a direct call, so a row whose icons are all ready fills within one
  // frame; the delayed steps between rows keep that nesting to a single row.
  if (first) {
    runAction(afterDelay(0.01f, [this] { continueFilling(); }));
  } else {
    continueFilling();
  }
}

void AppView::onEnter() {
  engine::Node* parent = getParent();
  // Looked up before setName below, or the panel would find itself under the parent and take the
  // priority meant for opening over another panel or exit dialog.
  const int priority = hasChildNamed(parent, {"app_view", "tuichu_view"}) ? -11 : -9;
  listener_ = makeTouchListener();
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                     priority);
  setName("app_view");
  MivoSDKManager::hideBanner();
  engine::Node::onEnter();
}

void AppView::onExit() {
  AppManager::getInstance()->setisFirst(false);
  // Renamed before leavePromotionView, which looks for open views by name and would otherwise
  // count this one and keep the banner away.
  setName("removed_app_view");
  leavePromotionView(getParent(), listener_);
  engine::Node::onExit();
}

bool AppView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // While it slides away the panel still holds the touch: a second quick tap on "close" must
  // not press what comes to light under it.
  if (!isTouchEnabled) return true;
  const engine::Vec2 point = touch->getLocation();
  engine::Node* close = child(closeNode, "close");
  if (getIsClickNode(close, point)) {
    setClickNode(close);
    return true;
  }
  if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchBegan(touch);
  setClickNode(this);
  beganPoint = point;
  movedPoint = point;
  return true;
}

void AppView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  // Content that fits the window leaves isScrollEnabled false, so drags are not passed on; a press
  // that began on the close button never scrolls either.
  if (getClickNode() != this || !isScrollEnabled) return;
  if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchMoved(touch);
  movedPoint = touch->getLocation();
}

// Finds the slot under the point, upper slots first, then matches its name against the list that
// filled it. A slot whose name is in no entry opens nothing, and of entries sharing a name the
// first is opened.
void AppView::openTappedApplication(engine::Vec2 point) {
  AppManager* apps = AppManager::getInstance();
  auto open = [](const std::vector<APP_TYPE>& list, engine::Node* slot) {
    if (const APP_TYPE* app = findAppByName(list, slot->getName())) {
      MivoSDKManager::onApp(app->appLink, app->isRecommend);
    }
  };
  for (engine::Node* slot : slotsOf(contentPart("xin"))) {
    if (getIsClickNode(slot, point)) {
      open(apps->getXinList(), slot);
      return;
    }
  }
  for (engine::Node* row : slotsOf(contentPart("gengduo"))) {
    for (engine::Node* slot : slotsOf(child(row, "gengduo"))) {
      if (getIsClickNode(slot, point)) {
        open(apps->getHuoBaoList(), slot);
        return;
      }
    }
  }
}

void AppView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* clicked = getClickNode();
  // Cleared before anything else, so each press is handled once, whichever branch follows.
  setClickNode(nullptr);
  if (!clicked) return;
  if (clicked == this) {
    if (engine::ScrollView* scroll = getScrollView()) scroll->onTouchEnded(touch);
    const engine::Vec2 point = touch->getLocation();
    // Compares the end with the start only: from (100, 200) to (115, 210) is a tap, to (100, 240)
    // is not.
    if (std::abs(point.x - beganPoint.x) <= kTapSlop &&
        std::abs(point.y - beganPoint.y) <= kTapSlop) {
      openTappedApplication(point);
    }
    return;
  }
  if (clicked->getName() == "close") {
    const float sx = clicked->getScaleX(), sy = clicked->getScaleY();
    clicked->runAction(
        engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.1f * sx, 0.7f * sy),
                                  engine::ScaleTo::create(0.1f, 0.9f * sx, 1.1f * sy),
                                  engine::ScaleTo::create(0.1f, sx, sy)}));
    // Set at once, so touches during the 0.3 s button squash and the 0.5 s slide are held but do
    // nothing. RemoveSelf comes last in the sequence, after the panel has left the window.
    isTouchEnabled = false;
    const float width = engine::Runtime::instance().getWinSize().width;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.3f),
         engine::EaseBackIn::create(engine::MoveTo::create(0.5f, {-width, 0})),
         engine::RemoveSelf::create()}));
  }
}
