// SPDX-License-Identifier: MIT
#include "game/toolkit/move_tool_view.h"

#include <string>

#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"

namespace {

// Swipes a row of tool pages by moving their common parent, and draws the page dots. A touch that
// has a click node drags the row with the finger; its end may change currentPage by one, and
// onInitPage then slides the row to rest. onInitPage also redraws the dots and reports a changed
// page, so code that sets currentPage or maxPage has to call it for the change to show.
constexpr float kPageWidth = 680.0f;
constexpr float kSnapSeconds = 0.2f;
constexpr float kRunPastSeconds = 1.0f;
// A swipe turns the page once the finger has travelled a seventh of the window's width.
constexpr float kSwipeShare = 7.0f;
constexpr int kMoveActionTag = 4301;

engine::Node* toolsOf(engine::Node* ui) {
  return ui ? ui->getChildByName("tool") : nullptr;
}

float windowWidth() {
  return engine::Runtime::instance().getWinSize().width;
}

}  // namespace

MoveToolView* MoveToolView::create() {
  return createView<MoveToolView>();
}

void MoveToolView::onDecodePage() {}

// The background is tried only after the base handler declines the touch; as click node it lets
// the later handlers swipe.
bool MoveToolView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  if (ToolView::onTouchBegan(touch, event)) return true;
  engine::Node* bg = UINode ? UINode->getChildByName("bg") : nullptr;
  if (!getIsClickNode(bg, touch->getLocation())) return false;
  setClickNode(bg);
  return true;
}

void MoveToolView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
  // Read before the base handler, since only a comparison with the state afterwards shows that
  // this move cleared the click node.
  const bool wasPressed = getClickNode() != nullptr;
  ToolView::onTouchMoved(touch, event);
  engine::Node* tools = toolsOf(UINode);
  if (!tools) return;
  if (getClickNode()) {
    // The pages follow the finger from where the current page rests.
    engine::Node* page = tools->getChildByName("tool" + std::to_string(currentPage));
    const float pageX =
        page ? page->getPositionX() : static_cast<float>(currentPage - 1) * kPageWidth;
    const float scaleX = UINode->getScaleX();
    const float dragged = touch->getLocation().x - touchBeganPoint.x;
    // Dividing by the panel's scale turns finger travel into panel units: on page 2 at scale 0.5,
    // a drag of -100 gives -200 - 680 = -880.
    tools->setPositionX((scaleX != 0 ? dragged / scaleX : 0) - pageX);
  } else if (wasPressed) {
    // This move lifted a tool: the half-swiped pages snap back.
    onInitPage(true);
  }
}

void MoveToolView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
  ToolView::onTouchEnded(touch, event);
  if (!getClickNode()) return;
  const float swiped = touch->getLocation().x - touchBeganPoint.x;
  // A 700 wide window gives 100, and a swipe of exactly 100 does not turn the page.
  const float turn = windowWidth() / kSwipeShare;
  if (currentPage > 1 && swiped > turn) --currentPage;
  if (currentPage < maxPage && swiped < -turn) ++currentPage;
  // Also runs when no page was turned, which brings a short drag back to rest.
  onInitPage(true);
}

void MoveToolView::onInitPage(bool animated) {
  if (engine::Node* tools = toolsOf(UINode)) {
    // A new move replaces the running one, so an earlier target never wins afterwards.
    tools->stopActionByTag(kMoveActionTag);
    // Page 3 rests at x = -1360.
    const engine::Vec2 shown(static_cast<float>(1 - currentPage) * kPageWidth, 0);
    float seconds = kSnapSeconds;
    if (!animated) {
      // With four pages the run starts at x = -2040.
      tools->setPositionX(static_cast<float>(1 - maxPage) * kPageWidth);
      seconds = kRunPastSeconds;
    }
    engine::Action* move = engine::MoveTo::create(seconds, shown);
    move->setTag(kMoveActionTag);
    tools->runAction(move);
  }

  if (!pageIndicator) {
    pageIndicator = engine::Node::create();
    addChild(pageIndicator);
  }
  pageIndicator->removeAllChildren();
  const float scale = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
  for (int i = 1; i <= maxPage; ++i) {
    engine::Sprite* dot =
        engine::Sprite::create(i == currentPage ? "common/page_c.png" : "common/page_n.png");
    if (!dot) continue;
    pageIndicator->addChild(dot);
    dot->setScale(scale);
    const engine::Size size = dot->getContentSize();
    // Three dots 20 wide at scale 1 in a 700 wide window stand 30 apart, at x = 305, 335 and 365.
    const float step = 1.5f * size.width * dot->getScaleX();
    dot->setPosition(step * static_cast<float>(i - 1) + (windowWidth() - step * maxPage) / 2,
                     0.75f * size.height * dot->getScaleY());
  }

  if (lastPage != currentPage) {
    // Stored before the hook runs, so an onInitPage call from inside onDecodePage does not report
    // the same page again.
    lastPage = currentPage;
    onDecodePage();
  }
}
