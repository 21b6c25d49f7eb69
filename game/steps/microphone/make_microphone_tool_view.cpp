// SPDX-License-Identifier: MIT
#include "game/steps/microphone/make_microphone_tool_view.h"

#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/button_layer.h"
#include "game/app/reader_manager.h"
#include "game/steps/microphone/make_microphone_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// One dragged part of the build: the tool that carries it, the picture under the finger, where
// it lands (a child of the board "dianluda" or of the microphone body "huatong") and the step
// it leads to. The iron has no target: it solders the components it passes over.
struct BuildPart {
  // The step in which this tool can be dragged; isActiveIn compares it with the current one.
  MICROPHONE_STEP step;
  const char* tool;
  const char* picture;
  // Child of the build area that contains the target, null for the iron.
  const char* holder;
  const char* target;
  // Read when the part lands. The iron never lands: solderUnder moves on to MICROPHONE_STEP_HANDLE
  // by itself, so a change to the iron's row must be made there too.
  MICROPHONE_STEP next;
};

// Node names in the layouts: the board and the body are children of the build area, the iron and
// the switch are tools of the strip.
constexpr const char* kBoard = "dianluda";
constexpr const char* kBody = "huatong";
constexpr const char* kIron = "dianhanbi";
constexpr const char* kSwitchTool = "huatongkaiguan";

// The steps form a chain through `next`, from the board over five components, the iron, handle,
// head and tail to the switch. A step put in between needs its own row and the `next` of the row
// before it changed.
const BuildPart kParts[] = {
    {MICROPHONE_STEP_BOARD, "dianluban", "4/1/dianLUban7.png", kBoard, "dianluban",
     MICROPHONE_STEP_COMPONENT1},
    {MICROPHONE_STEP_COMPONENT1, "yuanjian1", "4/1/dianLUban2.png", kBoard, "yuanjian1",
     MICROPHONE_STEP_COMPONENT2},
    {MICROPHONE_STEP_COMPONENT2, "yuanjian2", "4/1/dianLUban3.png", kBoard, "yuanjian2",
     MICROPHONE_STEP_COMPONENT3},
    {MICROPHONE_STEP_COMPONENT3, "yuanjian3", "4/1/dianLUban4.png", kBoard, "yuanjian3",
     MICROPHONE_STEP_COMPONENT4},
    {MICROPHONE_STEP_COMPONENT4, "yuanjian4", "4/1/dianLUban5.png", kBoard, "yuanjian4",
     MICROPHONE_STEP_COMPONENT5},
    {MICROPHONE_STEP_COMPONENT5, "yuanjian5", "4/1/dianLUban6.png", kBoard, "yuanjian5",
     MICROPHONE_STEP_SOLDER},
    {MICROPHONE_STEP_SOLDER, kIron, "4/dianhan.png", nullptr, nullptr, MICROPHONE_STEP_HANDLE},
    {MICROPHONE_STEP_HANDLE, "huatongba", "4/1/huatong.png", kBody, "huatongba",
     MICROPHONE_STEP_HEAD},
    {MICROPHONE_STEP_HEAD, "huatongtou", "4/ZB/HuaTongTOU1.png", kBody, "huatongtou",
     MICROPHONE_STEP_TAIL},
    {MICROPHONE_STEP_TAIL, "huatongwei", "4/ZB/HUAtongdiduan1.png", kBody, "huatongwei",
     MICROPHONE_STEP_SWITCH},
    {MICROPHONE_STEP_SWITCH, kSwitchTool, "4/ZB/KAIGUAN.png", kBody, "kaiguan",
     MICROPHONE_STEP_DRESS},
};

// The decoration tools of the finished microphone and the list each opens.
struct DressTool {
  const char* tool;
  MICROPHONE_LIST list;
};
// These tools are active together in MICROPHONE_STEP_DRESS and are tapped, not dragged.
const DressTool kDressTools[] = {
    {"huatongtoudress", MICROPHONE_LIST_HEAD},
    {"huatongbadress", MICROPHONE_LIST_HANDLE},
    {"huatongweidress", MICROPHONE_LIST_TAIL},
};

// Components are numbered from 1, and componentNumber reads a single digit, so it can tell at most
// nine apart.
constexpr int kComponentCount = 5;
constexpr const char* kComponentTool = "yuanjian";

// Tools and targets say by their opacity what they are.
constexpr uint8_t kActive = 255;
// One below kActive, which the eye can't see; the grey tint is what shows a tool as inactive.
// Since the opacity is the state, fading a tool or a target would change what it counts as.
constexpr uint8_t kInactive = 254;
constexpr uint8_t kPlaced = 255;
// Placed components count as waiting for the iron until they get this value.
constexpr uint8_t kSoldered = 254;
// The legs of a component meet the board this high above the bottom of its picture.
constexpr float kSolderJointHeight = 6;
constexpr float kSmokeSeconds = 0.8f;
const engine::Color3B kInactiveTint{110, 110, 110};

// The strip is one row of 680-wide pages in build order.
constexpr float kPageWidth = 680;
constexpr float kDressSlideSeconds = 0.5f;
// Tap hints point with the hand as drawn.
constexpr HEADPOSITION kHintHand = 6;
// Components are carried at twice their strip size; a 100 x 100 square round the finger is
// enough to place one.
constexpr float kComponentCarryScale = 2;
constexpr float kComponentReach = 100;
constexpr float kBoardShrinkSeconds = 0.5f;
constexpr float kRevealSeconds = 0.5f;
constexpr float kTiltDegrees = 45;

// Null for the decoration tools and unknown names, which is how onToolDropBegan tells that a tool
// can't be dragged.
const BuildPart* partOfTool(const std::string& tool) {
  for (const BuildPart& part : kParts) {
    if (tool == part.tool) return &part;
  }
  return nullptr;
}

// In the decoration step all three dress tools are active at once; in every build step it is the
// one tool whose row has that step.
bool isActiveIn(const std::string& tool, MICROPHONE_STEP step) {
  if (step == MICROPHONE_STEP_DRESS) {
    for (const DressTool& dress : kDressTools) {
      if (tool == dress.tool) return true;
    }
    return false;
  }
  const BuildPart* part = partOfTool(tool);
  return part && part->step == step;
}

// 1 to 5 for "yuanjian1" to "yuanjian5", 0 for any other name.
int componentNumber(const std::string& name) {
  // "yuanjian3" gives 3, while "yuanjian7" is out of range and "yuanjian12" too long, so both give
  // 0. Callers use 0 as "not a component".
  const std::string stem = kComponentTool;
  if (name.size() != stem.size() + 1 || name.compare(0, stem.size(), stem) != 0) return 0;
  const int n = name.back() - '0';
  return n >= 1 && n <= kComponentCount ? n : 0;
}

std::string numbered(const char* stem, int n) {
  return stem + std::to_string(n);
}

void setVisibleIfThere(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

MakeMicrophoneToolView* MakeMicrophoneToolView::create() {
  return createView<MakeMicrophoneToolView>();
}

// The build always starts at the board. The UI node must be set first, because setCurrentStep
// looks for the strip and the tools in it.
void MakeMicrophoneToolView::onRun() {
  setDropType(TOOL_DROP_PULL);
  setIsVertical(false);
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      "microphone_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  setUINode(ui);
  if (ui) addChild(ui);
  setCurrentStep(MICROPHONE_STEP_BOARD);
}

// The board and the body belong to the screen, not to this panel, so they are reached through the
// parent. Null when the parent is not the microphone screen or that has no UI.
engine::Node* MakeMicrophoneToolView::buildArea() const {
  auto* screen = dynamic_cast<MakeMicrophoneView*>(getParent());
  return screen ? screen->getUINode() : nullptr;
}

// Finds the components ("yuanjian1" and on) as well as their marks ("tishi1" and on).
engine::Node* MakeMicrophoneToolView::boardPart(const std::string& name) const {
  engine::Node* area = buildArea();
  engine::Node* board = area ? area->getChildByName(kBoard) : nullptr;
  return board ? board->getChildByName(name) : nullptr;
}

// The target's name can differ from the tool's: "huatongkaiguan" lands on "kaiguan". Null for the
// iron and the decoration tools, which have no target.
engine::Node* MakeMicrophoneToolView::targetOf(const std::string& tool) const {
  const BuildPart* part = partOfTool(tool);
  engine::Node* area = buildArea();
  if (!part || !part->holder || !area) return nullptr;
  engine::Node* holder = area->getChildByName(part->holder);
  return holder ? holder->getChildByName(part->target) : nullptr;
}

// No field keeps the step: it lives on in the opacity of the tools, which onToolDropBegan and
// onToolClick check before they act.
void MakeMicrophoneToolView::setCurrentStep(MICROPHONE_STEP step) {
  engine::Node* strip = getUINode() ? getUINode()->getChildByName("tool") : nullptr;
  if (strip) {
    // Only steps that begin a new page move the strip: components at -680, iron at -1360, handle
    // at -2040, decoration at -2720. The other steps stay on the page of the step before, so
    // components 2 to 5 share the first one's page.
    switch (step) {
      case MICROPHONE_STEP_COMPONENT1:
        strip->setPositionX(-kPageWidth);
        break;
      case MICROPHONE_STEP_SOLDER:
        strip->setPositionX(-2 * kPageWidth);
        break;
      case MICROPHONE_STEP_HANDLE:
        strip->setPositionX(-3 * kPageWidth);
        break;
      case MICROPHONE_STEP_DRESS:
        strip->runAction(
            engine::MoveTo::create(kDressSlideSeconds, engine::Vec2(-4 * kPageWidth, 0)));
        break;
      default:
        break;
    }
  }
  forEachTool([step](engine::Node* tool) {
    // This node among the tools keeps its own opacity and colour.
    if (tool->getName() == "yingzi") return;
    // Every tool is switched off first, so the one of the previous step does not stay active.
    tool->setOpacity(kInactive);
    tool->setColor(kInactiveTint);
    if (!isActiveIn(tool->getName(), step)) return;
    tool->setOpacity(kActive);
    tool->setColor(engine::Color3B::white());
    MivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", tool, PARTICLE_SOUND_LINGLING);
  });
}

bool MakeMicrophoneToolView::onToolDropBegan(engine::Touch* touch) {
  engine::Node* tool = getClickNode();
  // Stops tools of earlier and later steps, which keeps the build in order.
  if (!tool || tool->getOpacity() != kActive) return false;
  const BuildPart* part = partOfTool(tool->getName());
  if (!part) return false;  // the decoration tools are only tapped

  onInitTool();
  setDropNode(tool);
  onDropBegin(touch, part->picture, false, false);

  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (const int component = componentNumber(tool->getName())) {
    if (engine::Sprite* copy = getDropingView()) {
      // Multiplies the scale the copy already has, so a copy at 0.5 is carried at 1.
      copy->setScale(copy->getScaleX() * kComponentCarryScale,
                     copy->getScaleY() * kComponentCarryScale);
    }
    // The mark shows where this component goes; onToolDropEnded hides it whether or not the
    // component lands.
    setVisibleIfThere(boardPart(numbered("tishi", component)), true);
  } else if (tool->getName() == kIron) {
    // Marks on the placed components that still need the iron.
    for (int i = 1; i <= kComponentCount; ++i) {
      engine::Node* component = boardPart(numbered(kComponentTool, i));
      // Soldered components are at 254 and get no mark, so picking the iron up again points only
      // at the ones left.
      if (component && component->getOpacity() == kPlaced) {
        setVisibleIfThere(boardPart(numbered("tishi", i)), true);
      }
    }
  } else if (engine::Node* target = targetOf(tool->getName())) {
    effects->addClickHead(target, kHintHand);
  }
  return true;
}

void MakeMicrophoneToolView::onToolDropMoved(engine::Touch* touch) {
  engine::Node* carried = getDropNode();
  engine::Sprite* iron = getDropingView();
  if (carried && carried->getName() == kIron && iron && iron->isVisible()) {
    // The iron's tip is the left end of its picture, at the finger's height.
    const engine::Vec2 at = touch->getLocation();
    // With a picture 200 wide at scale 0.5 and the finger at x 300, the tip is at x 250.
    solderUnder({at.x - iron->getContentSize().width * 0.5f * iron->getScaleX(), at.y});
  }
  onDropMove(touch);
}

// A bright blob over the component's legs, where they meet the board, and a puff of smoke
// that rises from it and fades; the solder hisses.
void MakeMicrophoneToolView::addSolderJoint(engine::Node* component) {
  MivoSoundManager::getInstance()->onPlayEffect("hanjie.mp3");
  // In the component's own coordinates: for one 60 wide, the point (30, 6).
  const engine::Vec2 legs(component->getContentSize().width / 2, kSolderJointHeight);
  if (engine::Sprite* blob = engine::Sprite::create("4/1/hanxi.png")) {
    blob->setName("hanxi");
    blob->setPosition(legs);
    // The blob stays a child of the component, so it shrinks and disappears with the board.
    component->addChild(blob);
  }
  if (engine::Sprite* smoke = engine::Sprite::create("4/1/yan.png")) {
    smoke->setPosition(legs);
    smoke->setScale(0.6f);
    // The smoke rises, grows and fades at the same time, then removes itself so that no invisible
    // sprites are left on the component.
    smoke->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::MoveBy::create(kSmokeSeconds, engine::Vec2(0, 60)),
                               engine::ScaleTo::create(kSmokeSeconds, 1.4f),
                               engine::FadeOut::create(kSmokeSeconds)}),
        engine::RemoveSelf::create(),
    }));
    component->addChild(smoke);
  }
}

// Called for each move of the visible iron. It solders the components under the tip and, once none
// is left waiting, starts the change to the handle step.
void MakeMicrophoneToolView::solderUnder(engine::Vec2 tip) {
  bool waiting = false;
  for (int i = 1; i <= kComponentCount; ++i) {
    engine::Node* component = boardPart(numbered(kComponentTool, i));
    if (!component) continue;
    if (component->getOpacity() == kPlaced && getIsClickNode(component, tip)) {
      // Set at once, so resting the iron on a component does not solder it again with the next
      // move.
      component->setOpacity(kSoldered);
      MivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", component,
                                                  PARTICLE_SOUND_LINGLING);
      addSolderJoint(component);
      setVisibleIfThere(boardPart(numbered("tishi", i)), false);
    }
    // Read after the soldering above, so the call that solders the last component already finds
    // nothing waiting.
    waiting = waiting || component->getOpacity() == kPlaced;
  }
  if (waiting) return;

  // The fifth solder: the big board shrinks into the small circuit of the microphone.
  engine::Node* area = buildArea();
  engine::Node* board = area ? area->getChildByName(kBoard) : nullptr;
  if (board) {
    // The counted reference keeps this panel alive until the callback has run. The board can be a
    // plain pointer because the action runs on the board itself.
    engine::RefPtr<MakeMicrophoneToolView> self(this);
    board->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kBoardShrinkSeconds, 0.6f, 0.5f),
                                 engine::CallFunc::create([self, board] {
                                   board->setVisible(false);
                                   // Looked up again, as the panel may have left the screen while
                                   // the board was shrinking.
                                   if (engine::Node* shown = self->buildArea()) {
                                     setVisibleIfThere(shown->getChildByName("dianlu"), true);
                                   }
                                   self->setCurrentStep(MICROPHONE_STEP_HANDLE);
                                 })));
  }
  // onToolDropMoved solders only with a visible iron, so hiding it keeps further moves of this
  // drag from starting the shrinking again.
  if (engine::Sprite* iron = getDropingView()) iron->setVisible(false);
}

void MakeMicrophoneToolView::onToolDropEnded(engine::Touch* touch) {
  engine::Node* carried = getDropNode();
  const BuildPart* part = carried ? partOfTool(carried->getName()) : nullptr;
  engine::Node* target = part ? targetOf(part->tool) : nullptr;
  const engine::Vec2 at = touch->getLocation();
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();

  bool lands = false;
  // The iron enters neither branch: it is no component and has no target, so `lands` stays false
  // and letting go of it changes no step.
  if (const int component = part ? componentNumber(part->tool) : 0) {
    setVisibleIfThere(boardPart(numbered("tishi", component)), false);
    // Components are small, so a square round the finger is tested; the larger parts need the
    // finger itself on the target.
    lands = getIsClickNodeRect(target, at, kComponentReach);
  } else if (target) {
    effects->removeClickHead();
    lands = getIsClickNode(target, at);
  }

  // A target that is already at 255 is not placed a second time.
  if (lands && target->getOpacity() != kPlaced) {
    if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
    effects->addParticle("xiaoxing.plist", target, PARTICLE_SOUND_FANGWUTI);
    // For a component this is also the value that solderUnder and the iron's marks look for.
    target->setOpacity(kPlaced);
    MivoEffectManager::getInstance()->playBigToSmall(target);
    // Only the switch has the decoration step as its `next`; revealMicrophone sets that step
    // itself.
    if (part->next == MICROPHONE_STEP_DRESS) {
      revealMicrophone();
    } else {
      setCurrentStep(part->next);
    }
  }
  onDropEnd(touch);
}

// The switch completes the build: the finished microphone tilts into view, its head list opens
// and the player may go on.
void MakeMicrophoneToolView::revealMicrophone() {
  MivoSoundManager::getInstance()->onPlayEffect("fangwuti.mp3");
  if (engine::Node* area = buildArea()) {
    if (engine::Node* dress = area->getChildByName("dress")) {
      dress->setVisible(true);
      // Back to upright first, so the turn covers the full 45 degrees.
      dress->setRotation(0);
      dress->runAction(engine::RotateTo::create(kRevealSeconds, kTiltDegrees));
    }
    // The loose body and circuit give way to the finished microphone in "dress", which takes their
    // place.
    setVisibleIfThere(area->getChildByName(kBody), false);
    setVisibleIfThere(area->getChildByName("dianlu"), false);
  }
  setCurrentStep(MICROPHONE_STEP_DRESS);
  if (auto* screen = dynamic_cast<MakeMicrophoneView*>(getParent())) {
    screen->addList(MICROPHONE_LIST_HEAD);
  }
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(true);
}

void MakeMicrophoneToolView::onDropEndCallBack(engine::Touch*) {
  onRemoveDropView(DROP_NODE_SHOW, true);
}

void MakeMicrophoneToolView::onToolClick(engine::Touch*) {
  engine::Node* tool = getClickNode();
  if (!tool || tool->getOpacity() != kActive) return;
  onInitTool();
  // A decoration tool opens its list and is done; an active build tool matches no row and only
  // jumps, as it has to be dragged.
  for (const DressTool& dress : kDressTools) {
    if (tool->getName() != dress.tool) continue;
    if (auto* screen = dynamic_cast<MakeMicrophoneView*>(getParent())) screen->addList(dress.list);
    return;
  }
  onToolClickJump();
}
