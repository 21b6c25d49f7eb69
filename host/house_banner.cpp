// SPDX-License-Identifier: MIT
#include "host/house_banner.h"

#include <vector>

#include "engine/actions/instant_actions.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "game/app/main_layer.h"
#include "game/promotion/app_manager.h"

namespace {

// Runs a strip at the bottom of the window that shows one promoted game at a time. create() goes
// through build(), which lays down the plain band and tries for a first game. Once the node is
// entered, update() runs every frame: it moves the band with the main layer, counts the time shown
// and calls showNext() when a turn is over. showNext() sets name_ and link_ together, and the
// touch handlers read link_ to tell whether a tap has a game to open. While leaving_ is set, taps
// are refused and update() waits for the layer to come down.
constexpr float kMargin = 16;
// While the band is plain it looks for a game with an icon this often.
constexpr float kLookAgain = 1.0f;

const engine::Color4B kBand{236, 227, 255,
                            255};  // a calm lavender, apart from the game's cream panels
const engine::Color4B kInk{91, 42, 78, 255};

// Stretches a one-pixel picture, so the scale factors are also the size; the corner anchor makes
// the position its lower left.
engine::Sprite* solid(engine::Color4B colour, float width, float height) {
  engine::Image pixel(1, 1);
  pixel.setPixel(0, 0, colour);
  engine::Sprite* sprite = engine::Sprite::createWithImage(pixel);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint({0, 0});
  sprite->setScale(width, height);
  return sprite;
}

// The promoted games that can be shown now: new ones first, then popular ones, each once, and
// only with an icon that arrived (a failed icon comes as a 1 x 1 picture).
std::vector<const APP_TYPE*> showable() {
  AppManager* apps = AppManager::getInstance();
  // These point into the manager's own lists, so use them at once and never keep them across
  // frames.
  std::vector<const APP_TYPE*> games;
  for (const auto* list : {&apps->getXinList(), &apps->getHuoBaoList()}) {
    for (const APP_TYPE& app : *list) {
      if (!app.iconImage || app.iconImage->getWidth() < 2 || app.appName.empty()) continue;
      bool seen = false;
      // The store link identifies a game: one in both lists keeps its earlier place among the new
      // ones.
      for (const APP_TYPE* shown : games) seen = seen || shown->appLink == app.appLink;
      if (!seen) games.push_back(&app);
    }
  }
  return games;
}

}  // namespace

HouseBanner* HouseBanner::create(float height, bool promote,
                                 std::function<void(const std::string&)> tapped) {
  return engine::createAutoreleased<HouseBanner>([&](HouseBanner& banner) {
    return banner.init() && banner.build(height, promote, std::move(tapped));
  });
}

bool HouseBanner::build(float height, bool promote,
                        std::function<void(const std::string&)> tapped) {
  height_ = height;
  promote_ = promote;
  tapped_ = std::move(tapped);
  const float width = engine::Runtime::instance().getWinSize().width;
  setContentSize({width, height});
  setPosition(0, -height);
  if (engine::Sprite* band = solid(kBand, width, height)) addChild(band);
  if (engine::Sprite* edge = solid(kInk, width, 4)) {
    edge->setPositionY(height - 4);
    addChild(edge);
  }
  showNext();
  return true;
}

void HouseBanner::onEnter() {
  engine::Node::onEnter();
  schedule([this](float dt) { update(dt); }, 0, "follow");
  touches_ = engine::EventListenerTouchOneByOne::create();
  touches_->setSwallowTouches(true);
  // The band holds every touch that lands on it, so nothing of the game under it reacts.
  touches_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    return !leaving_ && hit(touch->getLocation());
  };
  touches_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    if (!leaving_ && !link_.empty() && hit(touch->getLocation()) && tapped_) tapped_(link_);
  };
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches_,
                                                                                          this);
  // Places the band now rather than at the first scheduled update, since the layer may already be
  // lifted.
  update(0);
}

void HouseBanner::onExit() {
  if (touches_) engine::Runtime::instance().getEventDispatcher().removeEventListener(touches_);
  touches_ = nullptr;
  unschedule("follow");
  engine::Node::onExit();
}

bool HouseBanner::hit(engine::Vec2 world) const {
  const engine::Vec2 local = convertToNodeSpace(world);
  return local.x >= 0 && local.y >= 0 && local.x <= getContentSize().width && local.y <= height_;
}

void HouseBanner::update(float dt) {
  MivoMainLayer* main = MivoMainLayer::getInstance();
  const float lifted = main ? main->getPositionY() : 0;
  // With a height of 100, a layer at 0 puts the band at -100, just out of sight, and a layer
  // lifted by 100 puts it at 0.
  setPositionY(lifted - height_);
  // A missing main layer counts as lifted by 0, so a leaving band is then removed at once.
  if (leaving_ && lifted <= 0) {
    leaving_ = false;  // one removal
    runAction(engine::RemoveSelf::create());
    return;
  }
  shownFor_ += dt;
  if (shownFor_ >= (name_.empty() ? kLookAgain : kTurn)) showNext();
}

void HouseBanner::showNext() {
  // Reset before the early returns, so a fruitless look also waits a full interval before the
  // next.
  shownFor_ = 0;
  if (!promote_) return;
  const std::vector<const APP_TYPE*> games = showable();
  // A game already on show stays, with its link, if the lists have since emptied.
  if (games.empty()) return;
  // The counter runs on and wraps here, so the lists may change length between turns: with 3
  // games, counts 0 to 3 pick 0, 1, 2, 0.
  const APP_TYPE& app = *games[next_++ % games.size()];
  if (game_) game_->removeFromParent();
  game_ = engine::Node::create();
  addChild(game_);
  name_ = app.appName;
  link_ = app.appLink;

  // At height 100 the icon is 76 high and centred at 48, so it spans 10 to 86: 10 clear below, and
  // 10 above up to the edge strip at 96.
  const float side = height_ - 24;
  if (engine::Sprite* icon = engine::Sprite::createWithImage(*app.iconImage)) {
    const engine::Size size = icon->getContentSize();
    icon->setScale(side / size.width, side / size.height);
    icon->setPosition(kMargin + side / 2, height_ / 2 - 2);
    game_->addChild(icon);
  }
  if (engine::Label* name = engine::Label::create(app.appName, "", height_ * 0.32f)) {
    name->setTextColor(kInk);
    const float left = kMargin * 2 + side;
    // A long name wraps before the tag rather than running under it.
    name->setDimensions(getContentSize().width - left - kMargin - height_ * 1.6f, 0);
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(left, height_ / 2);
    game_->addChild(name);
  }
  if (engine::Sprite* tag = engine::Sprite::create("gate/banner_tag.png")) {
    const engine::Size size = tag->getContentSize();
    if (size.height > 0) tag->setScale(height_ * 0.6f / size.height);
    tag->setAnchorPoint({1, 0.5f});
    tag->setPosition(getContentSize().width - kMargin, height_ / 2);
    game_->addChild(tag);
  }
}
