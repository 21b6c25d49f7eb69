// SPDX-License-Identifier: MIT
#include "game/promotion/app_slots.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/ui_layer.h"
#include "game/platform/sdk_manager.h"

// Shared pieces for the views that show promoted applications: drawing list indexes at random
// without repeats, dressing a slot with a name and an icon, waiting for lists, and the last step
// when a view leaves. A view calls fillPool before its first draw, because getSuiJiShu takes
// indexes only from poolIndexes; each draw moves one index over to shownIndexes, which fillPool
// leaves as it is. The free functions keep no state of their own and work on the nodes handed to
// them.
void AppSlots::fillPool(size_t size) {
  poolIndexes.clear();
  for (size_t i = 0; i < size; ++i) poolIndexes.push_back(static_cast<int32_t>(i));
}

int32_t AppSlots::getSuiJiShu() {
  if (poolIndexes.empty()) return -1;
  // The random number picks a position in what is left of the pool, not the list index itself.
  // With 0, 1, 2, 3 left and a raw value of 6, position 2 gives index 2; the same raw value next
  // time finds 0, 1, 3 and gives index 0.
  const uint32_t raw = engine::Random::shared().next() & 0x7fffffffu;
  const size_t at = raw % poolIndexes.size();
  const int32_t index = poolIndexes[at];
  poolIndexes.erase(poolIndexes.begin() + static_cast<std::ptrdiff_t>(at));
  shownIndexes.push_back(index);
  return index;
}

const APP_TYPE* findAppByName(const std::vector<APP_TYPE>& list, const std::string& name) {
  for (const APP_TYPE& app : list) {
    if (app.appName == name) return &app;
  }
  return nullptr;
}

std::string cutAppName(const std::string& name) {
  return name.size() > 18 ? name.substr(0, 18) : name;
}

void setAppNameFitting(engine::Label* label, const std::string& name) {
  // Views call this again for the same slot while its icon is awaited, so an unchanged text
  // returns before any new layout.
  if (!label || label->getString() == name) return;
  label->setString(name);
  // Two lines of text take about 2.4 times the font size.
  const float twoLines = 2.4f * label->getFontSize();
  // The height limit stays that of the starting size while the font shrinks: from 24 the limit is
  // 57.6, and 22, 20 and so on down to 10 are tried until the text fits.
  for (float size = label->getFontSize() - 2;
       label->getContentSize().height > twoLines && size >= 10; size -= 2) {
    label->setFontSize(size);
  }
}

engine::Node* createAppSpinner() {
  engine::Sprite* spinner = engine::Sprite::create("yinsizhengcekuang/video_loading.png");
  if (!spinner) return nullptr;
  spinner->setName("app_loading");
  spinner->setScale(0.5f);
  spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(8, 360)));
  return spinner;
}

engine::Node* addAppIcon(engine::Node* frame, const engine::RefPtr<engine::Image>& icon,
                         float extra) {
  if (!frame || !icon) return nullptr;
  engine::Sprite* sprite =
      engine::Sprite::createWithTexture(engine::Texture2D::createWithSharedImage(icon));
  if (!sprite) return nullptr;
  const engine::Size size = frame->getContentSize();
  sprite->setPosition(size.width / 2, size.height / 2);
  const float w = static_cast<float>(icon->getWidth()) + extra;
  const float h = static_cast<float>(icon->getHeight()) + extra;
  // Outside data: an empty picture keeps its own scale rather than divide by zero.
  if (w > 0 && h > 0) {
    sprite->setScaleX(size.width / w);
    sprite->setScaleY(size.height / h);
  }
  frame->addChild(sprite, -1);
  return sprite;
}

std::vector<engine::Node*> slotsOf(engine::Node* parent) {
  return parent ? parent->getChildren() : std::vector<engine::Node*>{};
}

engine::Node* childWithTag(engine::Node* parent, int tag) {
  return parent ? parent->getChildByTag(tag) : nullptr;
}

void pollEveryTenthSecond(engine::Node* owner, int tag, std::function<void()> check) {
  engine::Action* poll = engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(0.1f), engine::CallFunc::create(std::move(check))}));
  poll->setTag(tag);
  owner->runAction(poll);
}

bool hasChildNamed(engine::Node* parent, std::initializer_list<const char*> names) {
  if (!parent) return false;
  for (const char* name : names) {
    if (parent->findChildByName(name)) return true;
  }
  return false;
}

void leavePromotionView(engine::Node* parent, engine::EventListenerTouchOneByOne*& listener) {
  // The leaving view must have given up its own name by now, or it would be found here as still
  // open and the banner would stay hidden.
  if (!hasChildNamed(parent, {"app_view", "tuichu_view", "cai_view"}) &&
      !hasChildNamed(MivoUiLayer::getInstance(), {"cai_view"})) {
    MivoSDKManager::showBanner();
  }
  if (listener) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(listener);
    listener = nullptr;
  }
}
