// SPDX-License-Identifier: MIT
#include "game/steps/guitar/make_guitar_tool_view.h"

#include <string>
#include <vector>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/button_layer.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/steps/guitar/make_guitar_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Runs the guitar build as a chain of steps driven by drops from the tool strip. A tool's opacity
// says whether it may be used, and a drop target's opacity on the parent MakeGuitarView says
// whether it is filled; setCurrentStep writes the first, placeOn the second. A drag passes through
// onToolDropBegan, onToolDropMoved and onToolDropEnded, and filling a step's targets leads to the
// next step. Two changes come from MakeGuitarView instead: the flicked off-cut starts the pickups,
// and the last string starts the strap. Targets are looked up through the parent, so the strip
// must be a direct child of that screen.
const engine::Color3B kInactiveTint{110, 110, 110};
constexpr uint8_t kActive = 255;
// One below kActive, so the eye cannot tell them apart: the opacity is only a flag that the touch
// handlers compare, and the visible difference comes from kInactiveTint. Fading a tool would
// therefore also switch it off.
constexpr uint8_t kInactive = 254;
// Targets: 1 = empty (invisible, still hit), 255 = placed.
constexpr uint8_t kEmpty = 1;
constexpr uint8_t kPlaced = 255;

constexpr float kPageWidth = 680;
constexpr float kDecorationSlideSeconds = 0.5f;
constexpr float kPulseSeconds = 0.2f;
// The knife's tip must come within this square of a dot.
constexpr float kDotReach = 50;
// Dot 4, or dot 1 again, closes the line.
constexpr int32_t kLastDot = 4;
constexpr float kCutLegSeconds = 0.3f;
constexpr float kLiftSeconds = 0.5f;
constexpr float kTurnSeconds = 0.5f;
// Where the cut body turns to meet its neck.
constexpr float kBodyTurn = 40;
const engine::Vec2 kBodyPlace{450, 400};
constexpr float kDressFrom = -50;
constexpr float kDressTo = -30;
constexpr HEADPOSITION kHintHand = 6;
constexpr const char* kCutSound = "jiandao.mp3";
constexpr const char* kReachedDot = "5/1/lv1.png";

// The build tools, by name: the picture that follows the finger and the step they belong to.
struct BuildTool {
  const char* name;
  const char* picture;
  GUITAR_STEP step;
};

// The names must match the node names in the strip's layout, since a touched tool is looked up
// here by its name. A tool without an entry cannot be dragged.
const BuildTool kBuildTools[] = {
    {"dao", "5/kedao.png", GUITAR_STEP_DAO},
    {"shiyinqin", "5/1/shiyinqi1.png", GUITAR_STEP_SHIYINQI},
    {"qinqiao", "5/1/qinqiao.png", GUITAR_STEP_QINQIAO},
    {"qinbing", "5/2/qinbing.png", GUITAR_STEP_QINBING},
    {"qintou", "5/2/qintou.png", GUITAR_STEP_QINTOU},
    {"qinxian", "5/qinxian.png", GUITAR_STEP_QINXIAN},
    {"qinbeidai", "5/2/beidai.png", GUITAR_STEP_QINBEIDAI},
};

const char* const kDecorationTools[] = {"qinbingdress", "qintoudress", "qintidress",
                                        "qinbeidaidress"};

const BuildTool* buildTool(const std::string& name) {
  for (const BuildTool& tool : kBuildTools) {
    if (name == tool.name) return &tool;
  }
  return nullptr;
}

// The dress step activates all four decoration tools together; any other step activates the build
// tools whose table entry carries that step. A name found in neither table is inactive at every
// step.
bool isActiveAt(const std::string& name, GUITAR_STEP step) {
  if (step == GUITAR_STEP_DRESS) {
    for (const char* decoration : kDecorationTools) {
      if (name == decoration) return true;
    }
    return false;
  }
  const BuildTool* tool = buildTool(name);
  return tool && tool->step == step;
}

void setVisibleOf(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

// A missing node counts as not placed, so a step that waits for its targets does not advance on
// nodes that are absent.
bool isPlaced(const engine::Node* target) {
  return target && target->getOpacity() == kPlaced;
}

}  // namespace

MakeGuitarToolView* MakeGuitarToolView::create() {
  return createView<MakeGuitarToolView>();
}

MakeGuitarView* MakeGuitarToolView::getGuitarView() const {
  return dynamic_cast<MakeGuitarView*>(getParent());
}

// Searches afresh on each call instead of keeping pointers, and gives null while the strip has no
// MakeGuitarView as parent or that screen has no layout. Callers have to check the result.
engine::Node* MakeGuitarToolView::screenNode(const char* path) const {
  MakeGuitarView* screen = getGuitarView();
  engine::Node* ui = screen ? screen->getUINode() : nullptr;
  return ui ? findNodeByPath(ui, path) : nullptr;
}

void MakeGuitarToolView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      "guitar_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  // The layout has to be set before setCurrentStep, which finds the strip's "tool" row through
  // UINode.
  setUINode(ui);
  addChild(ui);
  setCurrentStep(GUITAR_STEP_DAO);
}

void MakeGuitarToolView::onDianPulse(engine::Node* dot) {
  dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::ScaleTo::create(kPulseSeconds, 1.5f), engine::ScaleTo::create(kPulseSeconds, 1.3f))));
}

// Does not check the order of steps; the callers decide when one is finished. The row moves only
// at steps that open a new page: x is 0 for knife, pickups and bridge, -680 from the neck on,
// -1360 for the strap and -2040 for the decoration tools. Only the last change slides, the others
// jump.
void MakeGuitarToolView::setCurrentStep(GUITAR_STEP step) {
  currentStep = step;
  if (engine::Node* strip = UINode ? UINode->getChildByName("tool") : nullptr) {
    if (step == GUITAR_STEP_QINBING) strip->setPositionX(-kPageWidth);
    if (step == GUITAR_STEP_QINBEIDAI) strip->setPositionX(-2 * kPageWidth);
    if (step == GUITAR_STEP_DRESS) {
      strip->runAction(
          engine::MoveTo::create(kDecorationSlideSeconds, engine::Vec2(-3 * kPageWidth, 0)));
    }
  }
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  forEachTool([&](engine::Node* tool) {
    // This node keeps its own opacity and colour; without the early return it would be tinted like
    // an inactive tool.
    if (tool->getName() == "yingzi") return;
    if (!isActiveAt(tool->getName(), step)) {
      tool->setOpacity(kInactive);
      tool->setColor(kInactiveTint);
      return;
    }
    tool->setOpacity(kActive);
    tool->setColor(engine::Color3B::white());
    effects->addParticle("xiaoxing.plist", tool, PARTICLE_SOUND_LINGLING);
  });
}

// Returning false refuses the drag, which happens for an inactive tool and for the decoration
// tools. An accepted drag gets its picture from kBuildTools and reveals the hints for targets
// still to be filled. The marks already blink, started by MakeGuitarView::onRun, so changing their
// visibility is enough.
bool MakeGuitarToolView::onToolDropBegan(engine::Touch* touch) {
  engine::Node* tool = getClickNode();
  if (!tool || tool->getOpacity() != kActive) return false;
  const BuildTool* build = buildTool(tool->getName());
  // The decoration tools are only tapped.
  if (!build) return false;
  onInitTool();
  setDropNode(tool);
  onDropBegin(touch, build->picture, false, false);

  const std::string& name = tool->getName();
  if (name == "shiyinqin") {
    for (const char* pickup : {"shiyinqi1", "shiyinqi2"}) {
      const std::string path = std::string("qin/") + pickup;
      // After one pickup is placed the step goes on, so the next drag must hint only at the other
      // one.
      if (!isPlaced(screenNode(path.c_str())))
        setVisibleOf(screenNode((path + "_tishi").c_str()), true);
    }
  } else if (name == "qinqiao") {
    setVisibleOf(screenNode("qin/qinqiao_tishi"), true);
  } else if (name == "qinbing") {
    setVisibleOf(screenNode("qin2/qinbing_tishi"), true);
  } else if (name == "qintou") {
    setVisibleOf(screenNode("qin2/qintou_tishi"), true);
  } else if (name == "qinxian") {
    bool stringLeft = false;
    if (engine::Node* strings = screenNode("qin2/qinxian")) {
      // Strings record their state by visibility, not by opacity like the drop targets: a hidden
      // string is one still to be mounted.
      for (engine::Node* string : strings->getChildren()) stringLeft |= !string->isVisible();
    }
    if (stringLeft) setVisibleOf(screenNode("qin2/qinxian_tishi"), true);
  } else if (name == "qinbeidai") {
    if (engine::Node* strap = screenNode("qin2/qinbeidai")) {
      MivoEffectLayer::getInstance()->addClickHead(strap, kHintHand);
    }
  }
  return true;
}

void MakeGuitarToolView::onToolDropMoved(engine::Touch* touch) {
  engine::Node* tool = getDropNode();
  engine::Sprite* knife = getDropingView();
  // decodeDian hides the dragged knife once the line is closed, so the visibility test keeps the
  // rest of that drag from reaching more dots.
  if (tool && tool->getName() == "dao" && knife && knife->isVisible()) {
    // The blade's tip is the copy's lower left corner.
    const engine::Vec2 at = touch->getLocation();
    const engine::Size size = knife->getContentSize();
    // Half the scaled size is taken off the touch point, which is the copy's centre. With a 100 by
    // 80 picture at scale 1 and a touch at (300, 400), the tip is at (250, 360).
    decodeDian(engine::Vec2(at.x - size.width * 0.5f * knife->getScaleX(),
                            at.y - size.height * 0.5f * knife->getScaleY()));
  }
  onDropMove(touch);
}

// cutCount holds the dot awaited, starting at 1. Reaching dot 1 makes it 2 and dot 2 starts to
// pulse; reaching dot 2 makes it 3 and segment 1 changes its picture. At 4 both dot 4 and dot 1
// are awaited, and either one makes it 5, changes segment 3 and starts the cut. Dots touched out
// of order are ignored.
void MakeGuitarToolView::decodeDian(engine::Vec2 point) {
  engine::Node* line = screenNode("tixingxian");
  if (!line) return;
  // Reads cutCount through this at each call, so the same test finds the dot under the tip before
  // the increment and the dots to pulse after it.
  auto awaited = [this](const engine::Node* dot) {
    return dot->getName() == "dian" &&
           (dot->getTag() == cutCount || (cutCount == kLastDot && dot->getTag() == 1));
  };
  const std::vector<engine::Node*>& parts = line->getChildren();
  for (engine::Node* dot : parts) {
    if (!awaited(dot) || !getIsClickNodeRect(dot, point, kDotReach)) continue;
    ++cutCount;
    // The pulse repeats forever and leaves the dot at some scale between 1.3 and 1.5, so it must
    // be stopped before the scale is put back.
    dot->stopAllActions();
    dot->setScale(1);
    if (auto* picture = dynamic_cast<engine::Sprite*>(dot)) picture->setTexture(kReachedDot);
    for (engine::Node* segment : parts) {
      // cutCount has already gone up, so the segment that ends at the dot just reached is two
      // below it: reaching dot 3 gives 4 and selects segment 2. Dot 1 as the start gives 0.
      if (segment->getName() != "xian" || segment->getTag() != cutCount - 2) continue;
      if (auto* picture = dynamic_cast<engine::Sprite*>(segment)) {
        picture->setTexture("5/1/lvxian" + std::to_string(segment->getTag()) + ".png");
      }
    }
    for (engine::Node* next : parts) {
      if (awaited(next)) onDianPulse(next);
    }
    if (cutCount > kLastDot) {
      if (engine::Sprite* knife = getDropingView()) knife->setVisible(false);
      addDaoAction();
      return;
    }
  }
}

void MakeGuitarToolView::addDaoAction() {
  engine::Node* path = screenNode("tixingxian/movedian");
  if (!path || path->getChildren().empty()) return;
  MivoSoundManager::getInstance()->onPlayLoopEffect(kCutSound);
  // A copy, not a reference: the knife is added to the same node below and would otherwise join
  // the list as one of its own markers.
  const std::vector<engine::Node*> markers = path->getChildren();
  engine::Sprite* knife = engine::Sprite::create("5/kedao.png");
  if (!knife) return;
  // Puts the lower left corner, the blade's tip, on the markers. As a child of their parent the
  // knife can use their positions unchanged.
  knife->setAnchorPoint({0, 0});
  knife->setPosition(markers.front()->getPosition());
  path->addChild(knife);

  std::vector<engine::FiniteTimeAction*> legs;
  for (size_t i = 1; i < markers.size(); ++i) {
    legs.push_back(engine::MoveTo::create(kCutLegSeconds, markers[i]->getPosition()));
  }
  // Closes the outline by returning to the start. Four markers, for example, give three moves in
  // the loop and this one, 1.2 seconds in all.
  legs.push_back(engine::MoveTo::create(kCutLegSeconds, markers.front()->getPosition()));
  // The knife belongs to the screen's layout, so the callback never outlives this strip's parent.
  legs.push_back(engine::CallFunc::create([this, knife] {
    setVisibleOf(screenNode("tixingxian"), false);
    setVisibleOf(screenNode("qin"), true);
    knife->removeFromParent();
    MivoSoundManager::getInstance()->onStopLoopEffect(kCutSound);

    setVisibleOf(screenNode("muban"), false);
    engine::Node* offCut = screenNode("muban2");
    if (!offCut) return;
    offCut->setVisible(true);
    // The swipe hint waits for the lift to end, and its target is the window's right edge at the
    // off-cut's own height. MakeGuitarView::onTouchEnded sets the opacity to 254 on a flick, which
    // is what the check in the callback looks for.
    offCut->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(kLiftSeconds, engine::Vec2(0, 20)),
                              engine::ScaleTo::create(kLiftSeconds, 1.1f)),
        engine::CallFunc::create([offCut] {
          // Not once it has been flicked away meanwhile.
          if (offCut->getOpacity() != 255) return;
          const float width = engine::Runtime::instance().getWinSize().width;
          MivoEffectLayer::getInstance()->addMoveHead(
              offCut, engine::Vec2(width, worldPositionOf(offCut).y));
        })));
  }));
  knife->runAction(engine::Sequence::create(legs));
}

// An empty target has opacity 1 rather than being hidden, so it can still be hit. A placed one is
// refused, which keeps a second drop from repeating the burst and the step change.
bool MakeGuitarToolView::takes(engine::Node* target, engine::Vec2 point) {
  return target && !isPlaced(target) && getIsClickNode(target, point);
}

// Precondition: target is not null, which takes() or the caller's own check has established.
// Setting the opacity both shows the part and marks it as filled.
void MakeGuitarToolView::placeOn(engine::Node* target) {
  if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
  MivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", target, PARTICLE_SOUND_FANGWUTI);
  target->setOpacity(kPlaced);
  MivoEffectManager::getInstance()->playBigToSmall(target);
}

void MakeGuitarToolView::onToolDropEnded(engine::Touch* touch) {
  engine::Node* tool = getDropNode();
  // Stays empty when nothing is being dragged, so no branch matches and only the common ending
  // runs.
  const std::string name = tool ? tool->getName() : std::string();
  const engine::Vec2 at = touch->getLocation();
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();

  if (name == "shiyinqin") {
    setVisibleOf(screenNode("qin/shiyinqi1_tishi"), false);
    setVisibleOf(screenNode("qin/shiyinqi2_tishi"), false);
    engine::Node* first = screenNode("qin/shiyinqi1");
    engine::Node* second = screenNode("qin/shiyinqi2");
    // One drop over both targets places both.
    for (engine::Node* pickup : {first, second}) {
      if (takes(pickup, at)) placeOn(pickup);
    }
    // Checked after every drop, because the pickups may be filled by one drop or by two in either
    // order.
    if (isPlaced(first) && isPlaced(second)) setCurrentStep(GUITAR_STEP_QINQIAO);
  } else if (name == "qinqiao") {
    setVisibleOf(screenNode("qin/qinqiao_tishi"), false);
    engine::Node* bridge = screenNode("qin/qinqiao");
    if (takes(bridge, at)) {
      placeOn(bridge);
      setCurrentStep(GUITAR_STEP_QINBING);
      if (engine::Node* body = screenNode("qin")) {
        // The turned body is only a transition: after half a second it is hidden and "qin2", which
        // holds the targets for neck, head, strings and strap, takes its place.
        body->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::RotateTo::create(kTurnSeconds, kBodyTurn),
                                  engine::MoveTo::create(kTurnSeconds, kBodyPlace)),
            engine::Hide::create(),
            engine::CallFunc::create([this] { setVisibleOf(screenNode("qin2"), true); })));
      }
    }
  } else if (name == "qinbing" || name == "qintou") {
    // The tool and its target share one name, so "qintou" leads to "qin2/qintou" and its mark
    // "qin2/qintou_tishi".
    const std::string target = "qin2/" + name;
    setVisibleOf(screenNode((target + "_tishi").c_str()), false);
    engine::Node* part = screenNode(target.c_str());
    if (takes(part, at)) {
      placeOn(part);
      setCurrentStep(name == "qinbing" ? GUITAR_STEP_QINTOU : GUITAR_STEP_QINXIAN);
    }
  } else if (name == "qinxian") {
    setVisibleOf(screenNode("qin2/qinxian_tishi"), false);
    engine::Node* winder = screenNode("qin2/qinxianquan");
    // A loaded winder must be swiped before it takes the next string.
    if (winder && winder->getOpacity() == kEmpty && getIsClickNode(winder, at)) {
      placeOn(winder);
      effects->addMoveHead(winder, screenNode("qin2/qinti"));
    }
  } else if (name == "qinbeidai") {
    effects->removeClickHead();
    engine::Node* strap = screenNode("qin2/qinbeidai");
    if (takes(strap, at)) {
      placeOn(strap);
      // The strap ends the build: the finished guitar replaces the work view, the neck list opens
      // as the first choice and the next button, hidden since the screen's onRun, appears.
      if (engine::Node* dress = screenNode("dress")) {
        dress->setVisible(true);
        dress->setRotation(kDressFrom);
        dress->runAction(engine::RotateTo::create(kTurnSeconds, kDressTo));
      }
      setVisibleOf(screenNode("bg"), false);
      setVisibleOf(screenNode("qin2"), false);
      setCurrentStep(GUITAR_STEP_DRESS);
      if (MakeGuitarView* screen = getGuitarView()) screen->addList(GUITAR_LIST_QINBING);
      if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(true);
    }
  }
  // The knife has no drop of its own.
  onDropEnd(touch);
}

void MakeGuitarToolView::onDropEndCallBack(engine::Touch*) {
  onRemoveDropView(DROP_NODE_SHOW, true);
}

// An active decoration tool opens its list, while an active build tool that is tapped instead of
// dragged only gets the jump. Inactive tools do not react.
void MakeGuitarToolView::onToolClick(engine::Touch*) {
  engine::Node* tool = getClickNode();
  if (!tool || tool->getOpacity() != kActive) return;
  onInitTool();
  const std::string& name = tool->getName();
  MakeGuitarView* screen = getGuitarView();
  if (name == "qinbingdress") {
    if (screen) screen->addList(GUITAR_LIST_QINBING);
  } else if (name == "qintoudress") {
    if (screen) screen->addList(GUITAR_LIST_QINTOU);
  } else if (name == "qintidress") {
    if (screen) screen->addList(GUITAR_LIST_QINTI);
  } else if (name == "qinbeidaidress") {
    if (screen) screen->addList(GUITAR_LIST_QINBEIDAI);
  } else {
    onToolClickJump();
  }
}
