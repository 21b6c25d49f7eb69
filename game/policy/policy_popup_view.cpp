// SPDX-License-Identifier: MIT
#include "game/policy/policy_popup_view.h"

#include <cmath>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scroll_view.h"
#include "engine/scene/sprite.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/policy/policy_manager.h"

namespace {

// Shows the policy text in a popup that opens at once and is filled in when the text is available.
// onRun puts up the background, the close bar and, while the manager's text is empty, a spinner.
// addNeiRong then either asks for the text and runs itself again after a pause, or swaps the
// spinner for a scroll view holding the text. Touches that do not start on the close button are
// passed by hand to that scroll view. Entering and leaving the scene hide the banner and ask for
// it back.
constexpr const char* kBackgroundLayout = "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb";
constexpr const char* kContentLayout = "yinsizhengcekuang/yinsizhengcekuang_shu.csb";
constexpr const char* kCloseBarLayout = "yinsizhengcekuang/yinsizhengcekuang_shu_close.csb";
constexpr const char* kSpinnerName = "video_loading";
constexpr const char* kScrollViewName = "scroll_view";
// The text wraps at this width (design points); the box is this much taller than the text.
constexpr float kTextWidth = 640;
constexpr float kTextBottomMargin = 50;
constexpr float kPollInterval = 0.5f;
// The spinner turns once every 9 s.
constexpr float kSpinnerTurn = 9;
// Lines of the policy the popup shows at most. Drawing a text costs time that grows faster than
// its line count, so a hostile answer of nothing but line breaks would stall the game for
// minutes; a real policy has a few hundred lines.
constexpr size_t kMaxShownLines = 1500;

// The first kMaxShownLines lines of text (one log line when some are left out).
std::string shownLines(const std::string& text) {
  size_t end = 0;
  for (size_t lines = 0; lines < kMaxShownLines; ++lines) {
    end = text.find('\n', end);
    if (end == std::string::npos) return text;
    ++end;
  }
  // Here end is just past the 1500th newline, so the cut falls between two lines. A text with
  // fewer newlines has already been returned from inside the loop, and one that ends exactly with
  // the 1500th loses nothing and is returned whole without a log line.
  if (end >= text.size()) return text;
  engine::log("policy popup: the policy has more than %zu lines; showing the first %zu",
              kMaxShownLines, kMaxShownLines);
  return text.substr(0, end);
}

// Each paragraph (a line of the policy text) followed by an empty line when another one comes
// after it, so that paragraphs do not run together; empty lines stay as they are.
std::string spacedParagraphs(const std::string& text) {
  std::string spaced;
  // At most one newline is added per non-empty line, so twice the length is enough room.
  spaced.reserve(text.size() * 2);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    spaced.append(text, start, end - start);
    if (end < text.size()) spaced += '\n';
    // "A\nB\n" becomes "A\n\nB\n": A gets the extra newline, B does not because nothing follows
    // it. An empty line has end equal to start and gets none.
    if (end > start && end + 1 < text.size()) spaced += '\n';
    start = end + 1;
  }
  return spaced;
}

engine::Node* loadContent() {
  return MivoReaderManager::getNodeFromStudio680_1024(kContentLayout, ALIGN_CENTER_TOP,
                                                      SCALE_SMALL);
}

}  // namespace

YinSiZhengCeKuangView* YinSiZhengCeKuangView::create() {
  return createView<YinSiZhengCeKuangView>();
}

void YinSiZhengCeKuangView::setUINode(engine::Node* node) {
  // Both members are set in one place so that they name the same node.
  UINode = node;
  heldUINode_ = node;
}

int YinSiZhengCeKuangView::topInset() {
  engine::Runtime& runtime = engine::Runtime::instance();
  const engine::Rect safe = runtime.getSafeAreaRect();
  // Height of the strip above the safe area, with y counted from the bottom: a window 1000 high
  // whose safe area starts at 30 and is 920 high gives 1000 - 950 = 50. The cast drops any
  // fraction.
  return static_cast<int>(runtime.getWinSize().height - (safe.origin.y + safe.size.height));
}

void YinSiZhengCeKuangView::onRun() {
  setUIBgNode(
      MivoReaderManager::getNodeFromStudio680_1024(kBackgroundLayout, ALIGN_CENTER, SCALE_BIG));
  setUINode(loadContent());
  setCloseNode(MivoReaderManager::getNodeFromStudio680_1024(kCloseBarLayout, ALIGN_CENTER_TOP,
                                                            SCALE_FULL_X));
  addChild(getUIBgNode());
  addChild(getCloseNode());
  // Needs the close bar loaded and placed, because it lowers the bar from its current position; a
  // second call would lower it again.
  addBuJu();

  if (YinSiZhengCeManager::getInstance()->getYinSiNeiRong().empty()) {
    const engine::Size win = engine::Runtime::instance().getWinSize();
    if (engine::Sprite* spinner = engine::Sprite::create("yinsizhengcekuang/video_loading.png")) {
      spinner->setName(kSpinnerName);
      spinner->setScale(MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024));
      spinner->setPosition(win.width / 2, win.height / 2);
      spinner->runAction(
          engine::RepeatForever::create(engine::RotateBy::create(kSpinnerTurn, 360)));
      addChild(spinner);
    }
  }
  addNeiRong();
}

void YinSiZhengCeKuangView::addBuJu() {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const int inset = topInset();
  if (CloseNode) CloseNode->setPositionY(CloseNode->getPositionY() - static_cast<float>(inset));

  engine::Sprite* notch = engine::Sprite::create("hei.png");
  if (!notch) return;
  notch->setAnchorPoint(engine::Vec2(0.5f, 1));
  notch->setPosition(win.width / 2, win.height);
  const engine::Size image = notch->getContentSize();
  // Guards the two divisions. The image is stretched to the window's width and the inset's height:
  // 10 high with an inset of 50 gives a scale of 5, and without an inset the scale is 0 and
  // nothing shows.
  if (image.width > 0 && image.height > 0) {
    notch->setScaleX(win.width / image.width);
    notch->setScaleY(static_cast<float>(inset) / image.height);
  }
  addChild(notch);
}

void YinSiZhengCeKuangView::addNeiRong() {
  YinSiZhengCeManager* manager = YinSiZhengCeManager::getInstance();
  const std::string text = manager->getYinSiNeiRong();
  if (text.empty()) {
    // Runs on each poll, but the manager sends nothing while a request is in flight, so a new one
    // goes out only after the last has ended without usable text.
    manager->addYinSiHttp();
    // The callback holds a plain pointer to this view, so the action is run on the view itself
    // rather than on a node that could outlive it.
    runAction(engine::Sequence::create({engine::DelayTime::create(kPollInterval),
                                        engine::CallFunc::create([this] { addNeiRong(); })}));
    return;
  }

  removeChildByName(kSpinnerName);
  setUINode(loadContent());
  engine::Node* content = getUINode();

  float textHeight = 0;
  if (auto* info = dynamic_cast<engine::Label*>(content->getChildByName("info"))) {
    // A height of 0 lets the label grow with its wrapped text, so the content size read below is
    // the true text height; only then is the box fixed with the margin added.
    info->setDimensions(kTextWidth, 0);
    info->setString(spacedParagraphs(shownLines(text)));
    textHeight = info->getContentSize().height;
    info->setDimensions(kTextWidth, textHeight + kTextBottomMargin);
  } else {
    engine::log("policy popup: \"%s\" has no text widget \"info\"", kContentLayout);
  }

  const engine::Size win = engine::Runtime::instance().getWinSize();
  float barHeight = 0;
  if (engine::Node* bar = CloseNode ? CloseNode->getChildByName("tiao") : nullptr) {
    barHeight = bar->getContentSize().height * CloseNode->getScaleY();
  }
  // The scroll area ends under the close bar: a window 1000 high with an inset of 50 and a bar of
  // 80.6 leaves 1000 - 50 - 80 = 870.
  const engine::Size viewSize(win.width,
                              win.height - static_cast<float>(topInset()) - std::trunc(barHeight));
  engine::ScrollView* scroll = engine::ScrollView::create(viewSize);
  if (!scroll) return;
  scroll->setName(kScrollViewName);
  scroll->setDirection(engine::ScrollView::Direction::Vertical);
  scroll->setAnchorPoint(engine::Vec2(0, 0));
  scroll->setPosition(0, 0);
  // This view receives the touches and hands them on itself, so the scroll view must not swallow
  // them.
  scroll->setSwallowTouches(false);
  scroll->setBounceable(false);
  addChild(scroll);
  scroll->getContainer()->addChild(content);

  // A text 2000 high at scale 0.5 in a window 1000 high gives 2050 * 0.5 + 250 = 1275; the last
  // quarter window is spare room.
  const float contentHeight =
      (textHeight + kTextBottomMargin) * content->getScaleX() + win.height * 0.25f;
  scroll->setContentSize(engine::Size(viewSize.width, contentHeight));
  // The layout was placed against the window's height. Shifting it by the difference, 1275 - 1000
  // = 275 in that example, keeps its distance from the top of the taller container.
  content->setPositionY(content->getPositionY() + contentHeight - win.height);
  // The container's origin is at its bottom, so offset 0 would show the end of the text; the
  // minimum offset opens it at the beginning.
  scroll->setContentOffset(scroll->minContainerOffset());
}

engine::ScrollView* YinSiZhengCeKuangView::scrollView() const {
  // Null until addNeiRong has built the scroll view, so the touch handlers test it.
  return dynamic_cast<engine::ScrollView*>(getChildByName(kScrollViewName));
}

bool YinSiZhengCeKuangView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  setClickNode(nullptr);
  engine::Node* close = CloseNode ? CloseNode->getChildByName("close") : nullptr;
  // A touch that starts on the close button never reaches the scroll view; the move and end
  // handlers test the click node to keep it so for the whole gesture.
  if (getIsClickNode(close, touch->getLocation())) {
    setClickNode(close);
  } else if (engine::ScrollView* scroll = scrollView()) {
    scroll->onTouchBegan(touch);
  }
  return true;
}

void YinSiZhengCeKuangView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (getClickNode()) return;
  if (engine::ScrollView* scroll = scrollView()) scroll->onTouchMoved(touch);
}

void YinSiZhengCeKuangView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (getClickNode()) {
    // Closes wherever the finger is lifted. Removal may destroy this view, so no member may be
    // used after it.
    removeFromParent();
    return;
  }
  if (engine::ScrollView* scroll = scrollView()) scroll->onTouchEnded(touch);
}

bool YinSiZhengCeKuangView::bannerRuleApplies() const {
  const CURRENTSCENE scene = MivoScreenManager::getInstance()->getCurrentScene();
  return scene != SCENE_NONE && scene != SCENE_LOGO;
}

void YinSiZhengCeKuangView::onEnter() {
  SUIView::onEnter();
  if (bannerRuleApplies()) MivoSDKManager::hideBanner();
}

void YinSiZhengCeKuangView::onExit() {
  // The scene is judged anew here, not remembered from onEnter. showBanner applies its own tests
  // as well, so on the home screen and the map this call brings nothing back.
  if (bannerRuleApplies()) MivoSDKManager::showBanner();
  SUIView::onExit();
}
