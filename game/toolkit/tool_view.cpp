// SPDX-License-Identifier: MIT
#include "game/toolkit/tool_view.h"

#include <cmath>
#include <optional>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/touch.h"
#include "game/app/screen_manager.h"
#include "game/view/sound_manager.h"

namespace {

// A pull lifts a tool at 60 design units; a press ending within 50 points is a tap.
constexpr float kPullDistance = 60.0f;
constexpr int kTapSlop = 50;
constexpr float kJumpSeconds = 0.5f;
constexpr float kJumpHeight = 50.0f;
constexpr float kRiseSeconds = 0.5f;
constexpr const char* kClickSound = "click_btn.mp3";

// Nodes with these two names are passed over by onTouchBegan, so a press on one can still reach a
// tool lying beneath it in the same group.
bool isPickable(const engine::Node* node) {
  return node->getName() != "noclick" && node->getName() != "yingzi";
}

// The jump has no net displacement, so a tool lands exactly where it started, however often the
// action repeats.
engine::FiniteTimeAction* jumpInPlace() {
  return engine::JumpBy::create(kJumpSeconds, engine::Vec2(0, 0), kJumpHeight, 1);
}

// The length test has to come first, as the unsigned subtraction would wrap for a text shorter
// than the tail.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The name without its last `n` characters (empty when it is shorter).
std::string dropLast(const std::string& text, size_t n) {
  return text.size() > n ? text.substr(0, text.size() - n) : std::string();
}

}  // namespace

ToolView* ToolView::create() {
  return createView<ToolView>();
}

// Refusing by default means no drag starts unless a subclass overrides this; the press then stays
// a possible tap.
bool ToolView::onToolDropBegan(engine::Touch*) {
  return false;
}

void ToolView::onToolDropMoved(engine::Touch*) {}
void ToolView::onToolDropEnded(engine::Touch*) {}
void ToolView::onToolClick(engine::Touch*) {}
void ToolView::onCloseEye(bool) {}
void ToolView::onOpenHeZi(const std::string&) {}
void ToolView::onCloseHezi(const std::string&) {}

// Tools are the grandchildren of the "tool" node, visited group by group in child order. Without a
// UINode or a "tool" child, nothing is visited.
void ToolView::forEachTool(const std::function<void(engine::Node*)>& visit) const {
  engine::Node* tools = UINode ? UINode->getChildByName("tool") : nullptr;
  if (!tools) return;
  // Copies: a visit may reorder or change the children.
  const std::vector<engine::Node*> groups = tools->getChildren();
  for (engine::Node* group : groups) {
    const std::vector<engine::Node*> members = group->getChildren();
    for (engine::Node* tool : members) visit(tool);
  }
}

// Records each tool's home after the base class has entered; onInitTool later looks it up by name
// and tag together.
void ToolView::onEnter() {
  MivoDropView::onEnter();
  forEachTool([this](engine::Node* tool) {
    toolPositions.push_back({tool->getName(), tool->getTag(), tool->getPosition()});
  });
}

// The click node is cleared first, so a touch that hits nothing leaves no tool from an earlier
// press. Groups are tried in child order, and the first hit wins.
bool ToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchBeganPoint = touch->getLocation();
  setClickNode(nullptr);
  engine::Node* tools = UINode ? UINode->getChildByName("tool") : nullptr;
  if (!tools) return false;
  for (engine::Node* group : tools->getChildren()) {
    const auto& members = group->getChildren();
    // Topmost first.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
      if (isPickable(*it) && hitsTool(*it, touch->getLocation())) {
        setClickNode(*it);
        return true;
      }
    }
  }
  return false;
}

bool ToolView::hitsTool(engine::Node* tool, engine::Vec2 point) {
  if (!isFlyingHome(tool) || tool->isVisible()) return getIsClickNode(tool, point);
  // Hidden only until its copy lands, it is hit where it will show.
  tool->setVisible(true);
  const bool hit = getIsClickNode(tool, point);
  tool->setVisible(false);
  return hit;
}

// The click node doubles as the drag state: while it is set, the press is waiting to become a drag
// or a tap; once it is null, moves go straight to onToolDropMoved.
void ToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Node* pressed = getClickNode();
  if (!pressed) {
    onToolDropMoved(touch);
    return;
  }
  if (pressed->getName() == "bg") return;

  bool starts = false;
  if (dropType == TOOL_DROP_PULL) {
    const engine::Vec2 at = touch->getLocation();
    // The pull is signed: falling x counts when isVertical is set, rising y otherwise. Going from
    // x = 300 to x = 230 gives 70, enough at a scale of 1, while the opposite direction gives a
    // negative value and never starts a pull.
    const float pulled = isVertical ? touchBeganPoint.x - at.x : at.y - touchBeganPoint.y;
    starts =
        pulled >= kPullDistance * MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  } else if (dropType == TOOL_DROP_FREE) {
    starts = true;
  }
  // The hook is asked only once the gesture qualifies. If it refuses, the click node stays set, so
  // the next move asks again and a release may still count as a tap.
  if (!starts || !onToolDropBegan(touch)) return;
  MivoSoundManager::getInstance()->onPlayEffect(kClickSound);
  onCloseEye(true);
  // Cleared last, so that both hooks above run with the pressed tool still set.
  setClickNode(nullptr);
}

void ToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* pressed = getClickNode();
  if (!pressed) {
    onCloseEye(false);
    onToolDropEnded(touch);
    return;
  }
  const engine::Vec2 moved = touch->getLocation() - touchBeganPoint;
  // Each axis is tested alone after dropping the fraction: a move of (50.9, 50) is a tap, one of
  // (51, 0) is not.
  const bool tap =
      std::abs(std::trunc(moved.x)) <= kTapSlop && std::abs(std::trunc(moved.y)) <= kTapSlop;
  if (tap && pressed->getName() != "bg") {
    MivoSoundManager::getInstance()->onPlayEffect(kClickSound);
    onToolClick(touch);
  }
}

void ToolView::onInitTool() {
  // Actions are stopped before the position is restored, otherwise a running move or jump would
  // carry the tool off again. A tool without a recorded home stays where it is.
  forEachTool([this](engine::Node* tool) {
    tool->stopAllActions();
    tool->setVisible(true);
    for (const TOOLPOSITION& home : toolPositions) {
      if (home.name == tool->getName() && home.tag == tool->getTag()) {
        tool->setPosition(home.position);
      }
    }
  });
}

void ToolView::onToolClickJump() {
  engine::Node* pressed = getClickNode();
  if (!pressed) return;
  pressed->runAction(jumpInPlace());
  for (engine::Node* shadow : getShadowNodes(pressed)) {
    // The shadow stays hidden for as long as the jump lasts and returns as the tool lands.
    shadow->runAction(engine::Sequence::create(
        engine::Hide::create(), engine::DelayTime::create(kJumpSeconds), engine::Show::create()));
  }
}

void ToolView::onToolClickMove() {
  engine::Node* pressed = getClickNode();
  if (!pressed) return;
  // The move is relative and nothing here undoes it, so a second call lifts the tool further from
  // wherever it stands.
  pressed->runAction(engine::MoveBy::create(kRiseSeconds, engine::Vec2(0, kJumpHeight)));
  for (engine::Node* shadow : getShadowNodes(pressed)) shadow->setVisible(false);
}

void ToolView::onForeverJumpTool(const std::string& name) {
  // The reset ends any earlier endless jump before a new one starts, and it happens even when no
  // tool has the given name.
  onInitTool();
  engine::Node* found = nullptr;
  forEachTool([&](engine::Node* tool) {
    if (!found && tool->getName() == name) found = tool;
  });
  if (!found) return;
  found->runAction(engine::RepeatForever::create(jumpInPlace()));
  for (engine::Node* shadow : getShadowNodes(found)) shadow->setVisible(false);
}

// Keeps at most one box base open. Tapping a closed picture opens that box and closes the others;
// tapping an open picture, or passing null or another node, closes them all.
void ToolView::onDecodeHeZiState(engine::Node* node) {
  // The tapped box: its base and which of its two pictures was tapped.
  std::optional<std::string> tappedBase;
  bool tappedOpen = false;
  bool tappedClosed = false;
  if (node && node->getName().size() > 4) {
    const std::string& name = node->getName();
    if (endsWith(name, "kai")) {
      // Four characters go, the suffix and the one before it, so "box_kai" and "box_guan" (which
      // loses five) share the base "box".
      tappedBase = dropLast(name, 4);
      tappedOpen = true;
    } else if (endsWith(name, "guan")) {
      tappedBase = dropLast(name, 5);
      tappedClosed = true;
    }
  }

  std::vector<std::string> opened;
  std::vector<std::string> closed;
  forEachTool([&](engine::Node* tool) {
    const std::string& name = tool->getName();
    if (name.size() < 4) return;
    if (endsWith(name, "kai")) {
      const std::string base = dropLast(name, 4);
      // An empty optional equals no string, so without a tapped box every open picture is hidden
      // here and every closed one shown below.
      tool->setVisible(tappedBase == base && !tappedOpen);
      if (tool->isVisible()) opened.push_back(base);
    } else if (endsWith(name, "guan")) {
      const std::string base = dropLast(name, 5);
      // Read before the change, so that only boxes going from open to closed are reported, not
      // those already closed.
      const bool wasVisible = tool->isVisible();
      tool->setVisible(tappedBase != base || !tappedClosed);
      if (tool->isVisible() && !wasVisible) closed.push_back(base);
    }
  });
  // The hooks run after every picture has its new state, with closings reported before openings.
  for (const std::string& base : closed) onCloseHezi(base);
  for (const std::string& base : opened) onOpenHeZi(base);
}
