// SPDX-License-Identifier: MIT
#include "game/view/base_view.h"

#include <algorithm>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/sprite.h"
#include "game/app/bg_layer.h"
#include "game/app/screen_manager.h"
#include "game/view/sound_manager.h"

namespace {

// The effect counter ticks every 0.05 s; ten ticks (0.5 s) must pass between two effects.
constexpr float kEffectTick = 0.05f;
constexpr int kEffectTicksBetweenSounds = 10;

struct ScaleXY {
  float x;
  float y;
};

// Both axes are kept, because a layout may be stretched unevenly and must grow back to exactly
// that shape.
ScaleXY scaleOf(engine::Node* node) {
  return {node->getScaleX(), node->getScaleY()};
}

engine::FiniteTimeAction* growTo(float duration, ScaleXY scale) {
  return engine::EaseBackOut::create(engine::ScaleTo::create(duration, scale.x, scale.y));
}

engine::FiniteTimeAction* shrinkAway(float duration) {
  return engine::EaseBackIn::create(engine::ScaleTo::create(duration, 0.0f));
}

void fadeGrayLayer(engine::Node* owner) {
  if (engine::Node* gray = owner->getChildByName("grayLayer")) {
    gray->runAction(engine::FadeTo::create(0.5f, 0));
  }
}

}  // namespace

MivoBaseView* MivoBaseView::create() {
  return createView<MivoBaseView>();
}

// onRun is virtual, so a derived view builds its content here, during creation. It can't rely on
// having a parent or being in the scene yet.
bool MivoBaseView::init() {
  if (!engine::Node::init()) return false;
  onRun();
  return true;
}

void MivoBaseView::updateEffect(float) {
  ++effectCounter;
}

void MivoBaseView::onRun() {}

bool MivoBaseView::onTouchBegan(engine::Touch*, engine::Event*) {
  return false;
}

void MivoBaseView::onTouchMoved(engine::Touch*, engine::Event*) {}

void MivoBaseView::onTouchEnded(engine::Touch*, engine::Event*) {}

// A cancelled touch ends like a lifted finger, so a view that finishes work in onTouchEnded, such
// as storing a dragged trophy's place, does so here too.
void MivoBaseView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
  onTouchEnded(touch, event);
}

engine::EventListenerTouchOneByOne* MivoBaseView::makeTouchListener() {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // A touch that onTouchBegan claims by returning true goes no further. The base view returns
  // false, so a view lets touches through until it overrides that method.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    onTouchCancelled(t, e);
  };
  return listener;
}

void MivoBaseView::onEnter() {
  touchListener_ = makeTouchListener();
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
      touchListener_, this);
  // The key is what onExit cancels the tick by, so the two strings must stay equal. The counter
  // advances only while the view is in the scene.
  schedule([this](float dt) { updateEffect(dt); }, kEffectTick, "updateEffect");
  engine::Node::onEnter();
}

void MivoBaseView::onExit() {
  unschedule("updateEffect");
  // The listener goes with the view's stay in the scene, so re-entering never doubles it.
  if (touchListener_) {
    engine::Runtime::instance().getEventDispatcher().removeEventListener(touchListener_);
    touchListener_ = nullptr;
  }
  engine::Node::onExit();
}

void MivoBaseView::onPlayEffect(const std::string& name) {
  // A call that comes too early is dropped, not queued, and leaves the counter alone. Repeated
  // taps therefore don't lengthen the wait: after nine ticks a call is silent, and one tick later
  // it plays.
  if (effectCounter < kEffectTicksBetweenSounds) return;
  effectCounter = 0;
  MivoSoundManager::getInstance()->onPlayEffect(name);
}

void MivoBaseView::addGrayLayer() {
  engine::Sprite* gray = engine::Sprite::create("common/hui.png");
  if (!gray) return;
  // Children added later are drawn over the grey picture, so a view calls this before it adds its
  // content.
  addChild(gray);
  const engine::Size win = engine::Runtime::instance().getWinSize();
  gray->setPosition(win.width * 0.5f, win.height * 0.5f);
  const engine::Size image = gray->getContentSize();
  // A missing picture has no size; leave it unscaled rather than divide by zero.
  if (image.width > 0 && image.height > 0) {
    gray->setScaleX(win.width / image.width);
    gray->setScaleY(win.height / image.height);
  }
}

// The common gate of the hit tests: a null, hidden or fully transparent node can't be hit, nor can
// one that the screen manager reports as not visible.
bool MivoBaseView::acceptsHit(engine::Node* node) const {
  return node && node->isVisible() && node->getOpacity() != 0 &&
         MivoScreenManager::getInstance()->getScreenNodeVisible(node);
}

namespace {

// A bounding box is given in the parent's space, so the world point has to be brought there before
// the two are compared. Without a parent the point is used as it is.
engine::Vec2 toParentSpace(engine::Node* node, engine::Vec2 world) {
  engine::Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(world) : world;
}

}  // namespace

bool MivoBaseView::getIsClickNode(engine::Node* node, engine::Vec2 point) {
  if (!acceptsHit(node)) return false;
  return node->getBoundingBox().containsPoint(toParentSpace(node, point));
}

// Looks exactly two levels down: the holder's children are only slots, and their children are what
// can be hit. The holder must not be null.
bool MivoBaseView::getIsClickPart(engine::Node* holder, engine::Vec2 point) {
  const auto& slots = holder->getChildren();
  return std::any_of(slots.begin(), slots.end(), [&](engine::Node* slot) {
    const auto& pictures = slot->getChildren();
    return std::any_of(pictures.begin(), pictures.end(),
                       [&](engine::Node* picture) { return getIsClickNode(picture, point); });
  });
}

bool MivoBaseView::getIsClickNodeRect(engine::Node* node, engine::Vec2 point, float size) {
  if (!acceptsHit(node)) return false;
  const engine::Vec2 local = toParentSpace(node, point);
  // The finger counts as a square around the point, measured in the parent's units. With size 40
  // and a point at x 100 it spans 80 to 120, so a box starting at 115 is still touched.
  const engine::Rect square(local.x - size / 2, local.y - size / 2, size, size);
  return node->getBoundingBox().intersectsRect(square);
}

void MivoBaseView::addSUINode(engine::Node* node, ADD_UI_TYPE type) {
  if (!node) return;
  // The node is added before any check, so a plain node, a view without a layout or another type
  // simply appears without animation. Only the layout root is animated, not the view itself.
  addChild(node);
  auto* view = dynamic_cast<MivoBaseView*>(node);
  engine::Node* content = view ? view->getUINode() : nullptr;
  if (!content) return;
  if (type == ADD_UI_SCALE) {
    // The scale must be read before it is zeroed: it holds the fit to the screen and is what the
    // animation grows back to.
    const ScaleXY scale = scaleOf(content);
    content->setScale(0);
    content->runAction(growTo(0.5f, scale));
  } else if (type == ADD_UI_STAGGER) {
    // The first child pops at once, the next after 0.5 s, each further one 0.15 s later.
    const auto children = content->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
      engine::Node* child = children[i];
      const ScaleXY scale = scaleOf(child);
      child->setScale(0);
      if (i == 0) {
        child->runAction(growTo(0.5f, scale));
      } else {
        // For the fourth child, i = 3, the wait is 2 * 0.15 + 0.5 = 0.8 s.
        const float wait = static_cast<float>(i - 1) * 0.15f + 0.5f;
        child->runAction(
            engine::Sequence::create(engine::DelayTime::create(wait), growTo(0.3f, scale)));
      }
    }
  }
}

void MivoBaseView::removeSUINode(engine::Node* node, ADD_UI_TYPE type,
                                 std::function<void()> callback) {
  auto* view = dynamic_cast<MivoBaseView*>(node);
  if (!view) {
    engine::log("removeSUINode: not a view, nothing removed");
    return;
  }
  // A second request during the closing animation, such as a double tap, ends here, so the
  // callback and the removal are not scheduled twice.
  if (view->getIsClose()) return;
  view->setIsClose(true);

  auto removal = [view, callback = std::move(callback)] {
    // The callback goes first, while the view is still in the scene, because the removal may
    // destroy it.
    if (callback) callback();
    view->removeFromParent();
  };
  engine::Node* content = view->getUINode();
  if (type == ADD_UI_SCALE) {
    if (content) {
      content->runAction(
          engine::Sequence::create(shrinkAway(0.5f), engine::CallFunc::create(removal)));
    } else {
      // With no layout to shrink, the view itself waits the same 0.5 s, so the callback comes at
      // the usual time.
      view->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                               engine::CallFunc::create(removal)));
    }
  } else if (type == ADD_UI_STAGGER) {
    // The last child shrinks first; each earlier one 0.15 s later, the first child last and
    // slowest; the popup goes 0.3 s after the first child has started.
    const auto children = content ? content->getChildren() : std::vector<engine::Node*>{};
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
      const int r = n - 1 - i;
      engine::Node* child = children[static_cast<size_t>(i)];
      // Tested before i == 0 so that an only child, which is both first and last, shrinks at once.
      if (r == 0) {
        child->runAction(shrinkAway(0.3f));
      } else if (i == 0) {
        const float wait = static_cast<float>(n - 2) * 0.15f + 0.3f;
        child->runAction(
            engine::Sequence::create(engine::DelayTime::create(wait), shrinkAway(0.5f)));
      } else {
        const float wait = static_cast<float>(r) * 0.15f;
        child->runAction(
            engine::Sequence::create(engine::DelayTime::create(wait), shrinkAway(0.3f)));
      }
    }
    // With four children the shrinking starts at 0, 0.15, 0.3 and 0.6 s from last to first. The
    // first child needs 0.5 s, so it is done at 1.1 s, which is also 2 * 0.15 + 0.8. Without
    // children the wait is still 0.5 s. The view runs this action itself, so the removal doesn't
    // depend on a child.
    const float wait = static_cast<float>(n - 2) * 0.15f + 0.8f;
    view->runAction(engine::Sequence::create(engine::DelayTime::create(wait),
                                             engine::CallFunc::create(removal)));
  }
  fadeGrayLayer(this);
  fadeGrayLayer(view);
}

void MivoBaseView::showBackground(engine::Node* background) {
  setUIBgNode(background);
  if (MivoBgLayer* layer = MivoBgLayer::getInstance(); layer && background) {
    // The background becomes a child of the shared background layer, not of this view, so the
    // view's own position, scale and removal don't carry over to it.
    layer->addChild(background);
  }
}
