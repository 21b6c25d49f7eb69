// SPDX-License-Identifier: MIT
#include "game/toolkit/drop_view.h"

#include <algorithm>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/scene/motion_streak.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/view/effect_layer.h"

namespace {

// Above everything else on the effect layer; the layer blocks new touches while a copy of this
// name is there. A copy flying home is renamed, so that a child trying again at once is heard.
constexpr int kCopyZOrder = 100;
constexpr const char* kCopyName = "drop_view";
constexpr const char* kHomewardName = "drop_view_home";
constexpr float kFlyBackSeconds = 0.5f;

constexpr float kStreakFadeSeconds = 1.0f;
constexpr float kStreakMinSegment = 1.0f;
constexpr float kStreakWidth = 10.0f;
constexpr const char* kStreakTexture = "common/streak.png";

float smallScale() {
  return MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
}

// The copy and streak are children of the effect layer, so the touch's world location is converted
// into that layer's space before it is used as a position.
engine::Vec2 underTheFinger(engine::Touch* touch) {
  return MivoEffectLayer::getInstance()->convertToNodeSpace(touch->getLocation());
}

}  // namespace

MivoDropView* MivoDropView::create() {
  return createView<MivoDropView>();
}

// Both name and tag must match: a node tagged 3 gets only the "yingzi" siblings tagged 3. A null
// or parentless node gives an empty list, so callers need no check of their own.
std::vector<engine::Node*> MivoDropView::getShadowNodes(engine::Node* node) {
  std::vector<engine::Node*> shadows;
  if (!node || !node->getParent()) return shadows;
  for (engine::Node* sibling : node->getParent()->getChildren()) {
    if (sibling != node && sibling->getName() == "yingzi" && sibling->getTag() == node->getTag()) {
      shadows.push_back(sibling);
    }
  }
  return shadows;
}

bool MivoDropView::hasToolGroups() const {
  return UINode && UINode->findChildByName("tool");
}

void MivoDropView::onDropBegin(engine::Touch* touch, const std::string& fileName, bool visible,
                               bool withStreak) {
  if (!dropNode) {
    engine::log("drop view: nothing to lift (no drop node)");
    return;
  }
  dropNode->setVisible(visible);
  if (!visible && hasToolGroups()) {
    for (engine::Node* shadow : getShadowNodes(dropNode)) shadow->setVisible(false);
  }

  engine::Sprite* copy = nullptr;
  if (!fileName.empty()) {
    copy = engine::Sprite::create(fileName);
  } else {
    auto* picture = dynamic_cast<engine::Sprite*>(dropNode);
    copy = engine::Sprite::createWithTexture(picture ? picture->getTexture() : nullptr);
  }
  if (!copy) return;
  MivoEffectLayer* layer = MivoEffectLayer::getInstance();
  layer->addChild(copy, kCopyZOrder, kCopyName);
  // The copy hangs under the effect layer, not the node's parent, so it needs a scale of its own.
  // The streak's width uses the same factor: at 0.5 it would be 5 units.
  copy->setScale(smallScale());
  copy->setPosition(underTheFinger(touch));
  setDropingView(copy);

  // There is one streak member, so a ribbon from an earlier drag has to leave the layer before the
  // member is reused.
  removeStreak();
  if (withStreak) {
    engine::MotionStreak* ribbon = engine::MotionStreak::create(
        kStreakFadeSeconds, kStreakMinSegment, kStreakWidth * smallScale(),
        engine::Color3B::white(), kStreakTexture);
    if (ribbon) {
      ribbon->setPosition(copy->getPosition());
      layer->addChild(ribbon);
      streak = ribbon;
    }
  }
}

void MivoDropView::onDropMove(engine::Touch* touch) {
  engine::Sprite* copy = getDropingView();
  if (!copy) return;
  copy->setPosition(underTheFinger(touch));
  if (streak) streak->setPosition(copy->getPosition());
}

void MivoDropView::onDropEnd(engine::Touch* touch) {
  // With the default callback this returns as soon as the flight has started, so the streak
  // disappears at the beginning of the flight rather than at its end.
  onDropEndCallBack(touch);
  removeStreak();
}

void MivoDropView::onDropEndCallBack(engine::Touch*) {
  onRemoveDropView(DROP_NODE_SHOW, true);
}

void MivoDropView::removeStreak() {
  if (!streak) return;
  if (streak->getParent()) streak->removeFromParent();  // a screen switch may have cleared it
  streak.reset();
}

void MivoDropView::onRemoveDropView(DROP_NODE_VISIBLE visible, bool moveBack) {
  // The finishing step acts on the copy and node of this call, even when another drag has
  // begun during the flight; the view is held until the flight is over.
  engine::RefPtr<engine::Sprite> copy(getDropingView());
  engine::Node* node = getDropNode();
  engine::RefPtr<MivoDropView> self(this);
  auto finish = [self, copy, node, visible] { self->finishDrop(copy.get(), node, visible); };

  // A copy that is no longer on the layer (a screen switch cleared it) cannot fly.
  if (!moveBack || !copy || !node || !copy->getParent() || !node->getParent()) {
    finish();
    return;
  }
  const engine::Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
  const engine::Vec2 home = copy->getParent()->convertToNodeSpace(world);
  copy->setName(kHomewardName);
  homeward.push_back(node);
  copy->runAction(engine::Sequence::create(engine::MoveTo::create(kFlyBackSeconds, home),
                                           engine::CallFunc::create(finish)));
}

bool MivoDropView::isFlyingHome(const engine::Node* node) const {
  return node && std::find(homeward.begin(), homeward.end(), node) != homeward.end();
}

void MivoDropView::finishDrop(engine::Sprite* copy, engine::Node* node, DROP_NODE_VISIBLE visible) {
  if (auto flight = std::find(homeward.begin(), homeward.end(), node); flight != homeward.end()) {
    homeward.erase(flight);
  }
  if (copy) {
    if (copy->getParent()) copy->removeFromParent();  // a screen switch may have cleared it
    if (getDropingView() == copy) setDropingView(nullptr);
  }
  // Taken up again during the flight: the node belongs to the new drag now.
  if (node && getDropNode() == node && getDropingView()) return;

  if (visible == DROP_NODE_SHOW && hasToolGroups()) {
    for (engine::Node* shadow : getShadowNodes(node)) shadow->setVisible(true);
  }
  if (node) {
    if (visible == DROP_NODE_SHOW) node->setVisible(true);
    if (visible == DROP_NODE_HIDE) node->setVisible(false);
  }
  if (getDropNode() == node) setDropNode(nullptr);
}
