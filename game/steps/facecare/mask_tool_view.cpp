// SPDX-License-Identifier: MIT
#include "game/steps/facecare/mask_tool_view.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/input/touch.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/app/button_layer.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/app/step_end_view.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/steps/facecare/mask_view.h"
#include "game/toolkit/draw_manager.h"
#include "game/trophies/trophy_award.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Runs the face-care tools on the head that the parent MaskView owns. A press becomes a tool
// number, the index into one table; lifting starts that tool's copy, sound and paint, moving
// passes the working point to its handler, and releasing settles what stays on the face. The
// opacity of the head's nodes is the state, so one handler waits for values that another leaves
// behind. Moves and releases find the tool through the lifted node's name, so a drag has to have
// begun first. Decoding a page sets the head to the look that page starts from.
enum MaskTool : int {
  TOOL_SHAMPOO = 0,
  TOOL_HAIR_SHOWER = 1,
  TOOL_HAIR_DRYER = 2,
  TOOL_COMB = 3,
  TOOL_HAIR_BAND = 4,
  TOOL_CLEANSER = 5,
  TOOL_FACE_SHOWER = 6,
  TOOL_TOWEL = 7,
  TOOL_NEEDLE = 8,
  TOOL_DISINFECTANT = 9,
  TOOL_FACE_MASK = 10,
  TOOL_FRUIT_SLICES = 11,
  TOOL_SPONGE = 12,
  TOOL_CREAM = 13,
  TOOL_COUNT = 14,
};

// One row per tool. The name is both the node's name in the panel and the key for finding the row;
// page is filled in only where alias is. A negative tip x lies left of the finger, a positive y
// above it.
struct ToolInfo {
  const char* name;
  const char* alias;      // the bottle that stands for this applicator, or null
  const char* page;       // the applicator's page when a bottle stands for it
  const char* dragFile;   // the floating copy's picture
  bool shown;             // the tool stays in the panel while its copy is dragged
  const char* paintFile;  // what the tool paints onto the face, or null
  engine::Vec2 tip;       // the working point, in shares of the copy's size from the finger
};

// The mark on a tool already used, so a child sees what is left to do.
constexpr const char* kUsedTick = "gou";

// The row's position is the tool number, so rows must stay in the order of MaskTool. A row too few
// would leave a null name for toolNumber to compare with.
const ToolInfo kTools[TOOL_COUNT] = {
    {"xifashui", nullptr, nullptr, "1/1/dh/DH2.png", true, nullptr, {0, 0}},
    {"pentou1", nullptr, nullptr, "1/1/dh/DH4.png", false, nullptr, {-0.25f, 0.15f}},
    {"chuifengji", nullptr, nullptr, "1/1/dh/DH8.png", false, nullptr, {-0.45f, 0}},
    {"shuzi", nullptr, nullptr, "1/1/dh/DH7.png", false, nullptr, {-0.2f, 0.3f}},
    {"sidai", nullptr, nullptr, "1/1/toufa/fadai.png", false, nullptr, {0, 0}},
    {"ximiannai",
     "ximiannaiping",
     "tool3",
     "1/1/dh/DH3.png",
     false,
     "1/1/lian/mianmo1.png",
     {0, 0}},
    {"pentou2", nullptr, nullptr, "1/1/dh/DH4.png", false, "1/1/lian/mianmo0.png", {-0.25f, 0.15f}},
    {"maojin", nullptr, nullptr, "1/1/dh/DH5.png", false, nullptr, {0, 0}},
    {"fencizhen", nullptr, nullptr, "1/1/dh/DH10.png", false, nullptr, {-0.5f, 0.5f}},
    {"xiaodushui", "xiaodushuiping", "tool4", "1/1/dh/DH9.png", false, nullptr, {-0.5f, 0.5f}},
    {"mianmo", "mianmoping", "tool5", "1/1/dh/DH15.png", false, "1/1/lian/mianmo3.png", {0, 0}},
    {"shuiguopian", nullptr, nullptr, "1/1/dh/DH12.png", true, nullptr, {0, 0}},
    {"haimian", nullptr, nullptr, "1/1/dh/DH6.png", false, "1/1/lian/mianmo0.png", {0, 0}},
    {"xiacishuang",
     "xiacishuangping",
     "tool6",
     "1/1/dh/DH11.png",
     false,
     "1/1/lian/mianmo4.png",
     {0, 0}},
};

// The picture the mask canvas starts from and goes back to.
constexpr const char* kCanvasFile = "1/1/lian/mianmo0.png";
constexpr int kBrushRadius = 50;
constexpr const char* kShowerLoop = "pentou.mp3";
constexpr const char* kDryerLoop = "chuifengji.mp3";
constexpr const char* kRubSound = "shua.mp3";
constexpr float kFadeSeconds = 0.5f;
// Opacity as state: absent but touchable, present, and a fade just started.
constexpr uint8_t kAbsent = 1;
constexpr uint8_t kPresent = 255;
// The two fading values sit one step inside the resting ones. A node just set to 254 no longer
// equals 255, and one set to 2 is no longer absent, so the next finger move doesn't restart a fade
// that has begun.
constexpr uint8_t kFadingOut = 254;
constexpr uint8_t kFadingIn = 2;
constexpr uint8_t kDryerStep = 5;
constexpr const char* kDripName = "drip";
constexpr int kShrinkTag = 5101;

// Returns the row whose own name matches, or -1. A bottle's name isn't found here: "ximiannaiping"
// gives -1, while aliasNumber gives 5 for it.
int toolNumber(const std::string& name) {
  for (int i = 0; i < TOOL_COUNT; ++i) {
    if (name == kTools[i].name) return i;
  }
  return -1;
}

int aliasNumber(const std::string& name) {
  for (int i = 0; i < TOOL_COUNT; ++i) {
    if (kTools[i].alias && name == kTools[i].alias) return i;
  }
  return -1;
}

// The applicator a bottle stands for, at its fixed page of the panel.
engine::Node* applicatorOf(engine::Node* panel, int tool) {
  // Only for tools that have a bottle, since page is null in the other rows and can't be added to
  // a string. Tool 5 gives the path "tool/tool3/ximiannai".
  return findNodeByPath(panel, std::string("tool/") + kTools[tool].page + "/" + kTools[tool].name);
}

// Accepts -1, so callers can pass liftedTool() unchecked. The face shower and the sponge count as
// painting too: their paint is the canvas's own starting picture.
bool paints(int tool) {
  return tool >= 0 && kTools[tool].paintFile != nullptr;
}

// Returns a copy of the list, so a loop over it stays valid while children are added or removed. A
// missing container counts as an empty one.
std::vector<engine::Node*> childrenOf(engine::Node* container) {
  return container ? container->getChildren() : std::vector<engine::Node*>{};
}

// Sets the start value at once instead of waiting for the action's first step, because the
// handlers read opacity as state on the very next move.
void fadeTo(engine::Node* node, uint8_t start, uint8_t end) {
  node->setOpacity(start);
  node->runAction(engine::FadeTo::create(kFadeSeconds, end));
}

// A falling copy of the patch's picture, over and over.
void startDripping(engine::Node* patch) {
  auto* picture = dynamic_cast<engine::Sprite*>(patch);
  engine::Sprite* drop =
      engine::Sprite::createWithTexture(picture ? picture->getTexture() : nullptr);
  if (!drop) return;
  const engine::Size size = patch->getContentSize();
  const engine::Vec2 start(size.width / 2, size.height / 2);
  drop->setPosition(start);
  patch->addChild(drop, 0, kDripName);
  // Each round falls 100 units in a second while fading out, then jumps back to the centre and
  // turns opaque again. The action runs on the drop itself, so removing the drop also ends the
  // loop that uses the captured pointer.
  drop->runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::Spawn::create(engine::MoveBy::create(1.0f, {0, -100}),
                            engine::FadeTo::create(1.0f, 0)),
      engine::Place::create(start),
      engine::CallFunc::create([drop] { drop->setOpacity(kPresent); }),
  })));
}

void stopDripping(engine::Node* patch) {
  while (engine::Node* drop = patch->findChildByName(kDripName)) drop->removeFromParent();
}

// The bubble shrinks away; a bubble already going is left to finish.
void popBubble(engine::Node* bubble) {
  if (bubble->getActionByTag(kShrinkTag)) return;
  engine::Action* shrink = engine::Sequence::create(engine::ScaleTo::create(kFadeSeconds, 0),
                                                    engine::RemoveSelf::create());
  // The tag is how the next call recognises a bubble that is already shrinking.
  shrink->setTag(kShrinkTag);
  bubble->runAction(shrink);
}

}  // namespace

MaskToolView* MaskToolView::create() {
  return createView<MaskToolView>();
}

// Without the panel layout it stops early and usedTools stays empty, a case that the finish check
// and the marking of used tools both allow for.
void MaskToolView::onRun() {
  setDropType(TOOL_DROP_PULL);
  setIsVertical(false);
  engine::Node* panel = MivoReaderManager::getNodeFromStudio680_1024(
      "nursing_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  if (!panel) return;
  setUINode(panel);
  addChild(panel);
  setMaxPage(6);
  onInitPage(false);
  usedTools.assign(TOOL_COUNT, false);
}

void MaskToolView::onExit() {
  MivoDrawManager::getInstance()->onClearDrawImage(kCanvasFile);
  MoveToolView::onExit();
}

void MaskToolView::addUsedTick(engine::Node* tool) {
  if (!tool || tool->findChildByName(kUsedTick)) return;
  engine::Sprite* tick = engine::Sprite::create("1/gou.png");
  tick->setName(kUsedTick);
  const engine::Size size = tool->getContentSize();
  // At the tool's top right corner, the same size on every tool however the tool is scaled.
  tick->setPosition(size.width * 0.85f, size.height * 0.85f);
  // The tick inherits the tool's scale, so it takes the inverse: on a tool scaled to 0.5 it gets
  // 2, which shows as 1. A scale of 0 falls back to 1 to avoid dividing by zero.
  tick->setScale(tool->getScaleX() != 0 ? 1 / tool->getScaleX() : 1,
                 tool->getScaleY() != 0 ? 1 / tool->getScaleY() : 1);
  tool->addChild(tick);
}

// Null while the panel has no parent or its parent is another kind of view, so callers check the
// result.
MaskView* MaskToolView::maskView() const {
  return dynamic_cast<MaskView*>(getParent());
}

engine::Node* MaskToolView::part(const std::string& name) const {
  MaskView* view = maskView();
  engine::Node* head = view ? view->getUINode() : nullptr;
  return head ? head->getChildByName(name) : nullptr;
}

// A tool taken by its bottle is found as well, because onToolDropBegan stores the applicator, not
// the bottle, as the drop node.
int MaskToolView::liftedTool() const {
  return dropNode ? toolNumber(dropNode->getName()) : -1;
}

// For the needle's tip of (-0.5, 0.5), a finger at (300, 400) and a copy of 80 by 120 at scale 1
// give (260, 460). Without a copy or a known tool, the finger itself is the working point.
engine::Vec2 MaskToolView::tipOf(engine::Touch* touch, int tool) const {
  engine::Vec2 at = touch->getLocation();
  engine::Sprite* copy = getDropingView();
  if (!copy || tool < 0) return at;
  const engine::Size size = copy->getContentSize();
  at.x += size.width * kTools[tool].tip.x * copy->getScaleX();
  at.y += size.height * kTools[tool].tip.y * copy->getScaleY();
  return at;
}

// Tries the pressed name as a bottle first and swaps in its applicator, then tries it as a tool. A
// node that is neither, or a bottle whose applicator can't be found, refuses the drag before
// anything has changed.
bool MaskToolView::onToolDropBegan(engine::Touch* touch) {
  engine::Node* pressed = getClickNode();
  if (!pressed) return false;
  moveCount = 0;

  int tool = aliasNumber(pressed->getName());
  engine::Node* lifted = pressed;
  if (tool >= 0) {
    lifted = applicatorOf(UINode, tool);
  } else {
    tool = toolNumber(pressed->getName());
  }
  if (tool < 0 || !lifted) return false;

  onInitTool();
  setDropNode(lifted);
  onDropBegin(touch, kTools[tool].dragFile, kTools[tool].shown, false);
  addExtras(touch, tool);
  // A tool counts as used once it is lifted, wherever it is let go later.
  if (static_cast<size_t>(tool) < usedTools.size()) usedTools[static_cast<size_t>(tool)] = true;
  addUsedTick(lifted);
  return true;
}

// Called after onDropBegin because the particles hang on the floating copy and move with it. The
// looping sounds started here are stopped by onToolDropEnded, which tests for the same tools; a
// new loop needs both ends.
void MaskToolView::addExtras(engine::Touch* touch, int tool) {
  engine::Sprite* copy = getDropingView();
  const engine::Size size = copy ? copy->getContentSize() : engine::Size();
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  if (tool == TOOL_HAIR_SHOWER || tool == TOOL_FACE_SHOWER) {
    if (copy) {
      if (engine::ParticleSystem* spray = engine::ParticleSystem::create("pentou.plist")) {
        spray->setPosition(size.width * 0.25f, size.height * 0.65f);
        copy->addChild(spray, tool == TOOL_FACE_SHOWER ? -1 : 0);
      }
    }
    sound->onPlayLoopEffect(kShowerLoop);
  } else if (tool == TOOL_HAIR_DRYER) {
    if (copy) {
      if (engine::ParticleSystem* air = engine::ParticleSystem::create("chuifengjiyan.plist")) {
        air->setPosition(size.width * 0.05f, size.height * 0.5f);
        air->setRotation(-110);
        copy->addChild(air);
      }
    }
    sound->onPlayLoopEffect(kDryerLoop);
  }
  if (paints(tool)) {
    auto* canvas = dynamic_cast<engine::Sprite*>(part("mianmo"));
    MivoDrawManager* painter = MivoDrawManager::getInstance();
    painter->onAddDrawImage(canvas, kCanvasFile, kTools[tool].paintFile, DRAW_COPY, kBrushRadius,
                            true);
    painter->onDrawBegan(touch->getLocation());
  }
}

// The hair band and the fruit slices fall through to the default because they act only on release.
// Tools with an offset tip get the tip, the others the finger.
void MaskToolView::onToolDropMoved(engine::Touch* touch) {
  ++moveCount;
  const int tool = liftedTool();
  const engine::Vec2 finger = touch->getLocation();
  const engine::Vec2 tip = tipOf(touch, tool);
  switch (tool) {
    case TOOL_SHAMPOO:
      onShampoo(finger);
      break;
    case TOOL_HAIR_SHOWER:
      onHairShower(tip);
      break;
    case TOOL_HAIR_DRYER:
      onHairDryer(tip);
      break;
    case TOOL_COMB:
      onComb(tip);
      break;
    case TOOL_CLEANSER:
    case TOOL_FACE_MASK:
    case TOOL_CREAM:
      onRubbedOnFace(finger);
      break;
    case TOOL_SPONGE:
      onRubbedOnFace(finger);
      onSpongeSlices(finger);
      break;
    case TOOL_FACE_SHOWER:
      onFaceShower(tip);
      break;
    case TOOL_TOWEL:
      onTowel(finger);
      break;
    case TOOL_NEEDLE:
      onNeedle(tip);
      break;
    case TOOL_DISINFECTANT:
      onDisinfectant(tip);
      break;
    default:
      break;
  }
  onDropMove(touch);
}

void MaskToolView::onShampoo(engine::Vec2 finger) {
  // Only every third move may add a bubble, which keeps a quick rub from flooding the hair. The
  // count restarts even if no zone is hit.
  if (moveCount < 3) return;
  moveCount = 0;
  engine::Node* bubbles = part("paopao");
  for (engine::Node* zone : childrenOf(bubbles)) {
    // Bubbles live in the same container as the zones and are told apart by the name "paopao".
    // Without this test a bubble would serve as a zone for further bubbles.
    if (zone->getName() == "paopao" || !getIsClickNode(zone, finger)) continue;
    engine::Sprite* bubble = engine::Sprite::create("1/1/dh/paopao.png");
    if (bubble) {
      bubbles->addChild(bubble, 0, "paopao");
      bubble->setPosition(bubbles->convertToNodeSpace(finger));
      bubble->setScale(0);
      bubble->setRotation(static_cast<float>(engine::Random::shared().below(360)));
      // The final scale runs from 0.7 to 1.1 in steps of 0.1.
      const float size = 0.6f + static_cast<float>(engine::Random::shared().below(5) + 1) / 10;
      bubble->runAction(engine::ScaleTo::create(kFadeSeconds, size));
    }
    MivoSoundManager::getInstance()->onPlayEffect("tupaopao.mp3");
    break;
  }
}

void MaskToolView::onHairShower(engine::Vec2 tip) {
  for (engine::Node* bubble : childrenOf(part("paopao"))) {
    if (bubble->getName() == "paopao" && getIsClickNodeRect(bubble, tip, 200)) popBubble(bubble);
  }
  onWetPatches(part("toufashi"), tip);
}

void MaskToolView::onWetPatches(engine::Node* container, engine::Vec2 tip) {
  for (engine::Node* patch : childrenOf(container)) {
    // Takes only patches at 0 or 1; one that is wet or still fading either way is left alone.
    if (patch->getOpacity() >= kFadingIn || !getIsClickNodeRect(patch, tip, 200)) continue;
    fadeTo(patch, kFadingIn, kPresent);
    if (patch->getName() == "shi") startDripping(patch);
  }
}

void MaskToolView::onDryPatches(engine::Node* container, engine::Vec2 point, float size) {
  for (engine::Node* patch : childrenOf(container)) {
    // Only a fully wet patch can be dried, so one that is still fading in has to finish first.
    if (patch->getOpacity() != kPresent || !getIsClickNodeRect(patch, point, size)) continue;
    fadeTo(patch, kFadingOut, kAbsent);
    stopDripping(patch);
  }
}

// Each move over the hair shifts 5 from the messy hair to the smooth. Starting from 255 and 1, the
// 51st move brings them to 0 and 255 together, and only then do the loose strands for the comb
// appear. Wet patches near the tip dry whether or not the hair is already smooth.
void MaskToolView::onHairDryer(engine::Vec2 tip) {
  engine::Node* smooth = part("roushunfa");
  if (smooth && smooth->getOpacity() != kPresent && getIsClickNode(smooth, tip)) {
    if (engine::Node* messy = part("zafa")) {
      const uint8_t left = messy->getOpacity();
      messy->setOpacity(left <= kDryerStep ? 0 : static_cast<uint8_t>(left - kDryerStep));
    }
    // Kept as an int because 251 + 5 would wrap to 0 in a uint8_t.
    const int gained = smooth->getOpacity() + kDryerStep;
    if (gained >= kPresent) {
      smooth->setOpacity(kPresent);
      if (engine::Node* strands = part("fasi")) strands->setVisible(true);
    } else {
      smooth->setOpacity(static_cast<uint8_t>(gained));
    }
  }
  onDryPatches(part("toufashi"), tip, 200);
}

// There is no break, so one move can comb out several overlapping strands.
void MaskToolView::onComb(engine::Vec2 tip) {
  for (engine::Node* strand : childrenOf(part("fasi"))) {
    if (!getIsClickNode(strand, tip)) continue;
    strand->setVisible(false);
    if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
      effects->addParticle("zafa.plist", strand, static_cast<PARTICLE_SOUND_STYPE>(1));
    }
  }
}

void MaskToolView::onRubbedOnFace(engine::Vec2 finger) {
  MivoDrawManager::getInstance()->onDrawMoved(finger);
  if (getIsClickNode(part("mianmo"), finger)) onPlayEffect(kRubSound);
}

// The dirt goes only when no face patch is dry any more. A patch that has just begun to fade in,
// at 2, already counts as wet. With no patches at all the dirt goes on the first move.
void MaskToolView::onFaceShower(engine::Vec2 tip) {
  MivoDrawManager::getInstance()->onDrawMoved(tip);
  engine::Node* wet = part("lianshi");
  onWetPatches(wet, tip);
  bool allWet = true;
  for (engine::Node* patch : childrenOf(wet)) allWet = allWet && patch->getOpacity() > kAbsent;
  engine::Node* dirt = part("zangni");
  if (allWet && dirt && dirt->getOpacity() == kPresent) fadeTo(dirt, kFadingOut, 0);
}

void MaskToolView::onTowel(engine::Vec2 finger) {
  onDryPatches(part("lianshi"), finger, 100);
  if (getIsClickNode(part("mianmo"), finger)) onPlayEffect(kRubSound);
}

// The pimple ends at 0, not 1, and onDisinfectant waits for exactly that value.
void MaskToolView::onNeedle(engine::Vec2 tip) {
  for (engine::Node* pimple : childrenOf(part("doudou"))) {
    if (pimple->getName() == "doudou" && pimple->getOpacity() == kPresent &&
        getIsClickNodeRect(pimple, tip, 50)) {
      fadeTo(pimple, kFadingOut, 0);
    }
  }
}

void MaskToolView::onDisinfectant(engine::Vec2 tip) {
  engine::Node* pimples = part("doudou");
  for (engine::Node* mark : childrenOf(pimples)) {
    if (mark->getName() != "douyin" || mark->getOpacity() != kPresent ||
        !getIsClickNodeRect(mark, tip, 50)) {
      continue;
    }
    // A mark is only treated once its own pimple is gone.
    bool pimpleGone = false;
    for (engine::Node* pimple : childrenOf(pimples)) {
      // Mark and pimple are paired by tag. A pimple still fading isn't gone yet, so its mark can
      // be treated half a second after the needle at the earliest; a mark without a matching
      // pimple stays.
      if (pimple->getName() == "doudou" && pimple->getTag() == mark->getTag()) {
        pimpleGone = pimple->getOpacity() == 0;
        break;
      }
    }
    if (!pimpleGone) continue;
    fadeTo(mark, kFadingOut, 0);
    MivoSoundManager::getInstance()->onPlayEffect(kRubSound);
  }
}

void MaskToolView::onSpongeSlices(engine::Vec2 finger) {
  for (const char* name : {"shuiguopian1", "shuiguopian2"}) {
    engine::Node* slice = part(name);
    if (!slice || slice->getOpacity() != kPresent || !getIsClickNode(slice, finger)) continue;
    // Read before the slide starts. The 254 set next keeps a second move from reading a half-slid
    // position as home. The slice ends at opacity 1 in its old place, ready to be laid on again.
    const engine::Vec2 home = slice->getPosition();
    slice->setOpacity(kFadingOut);
    slice->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(kFadeSeconds, {0, -100}),
                              engine::FadeTo::create(kFadeSeconds, kAbsent)),
        engine::MoveTo::create(0.01f, home)));
  }
}

void MaskToolView::onToolDropEnded(engine::Touch* touch) {
  // The size test matters because an empty list holds no false either and would otherwise count as
  // finished.
  if (!isFinished && usedTools.size() == TOOL_COUNT &&
      std::find(usedTools.begin(), usedTools.end(), false) == usedTools.end()) {
    onFinish();
  }

  const int tool = liftedTool();
  const engine::Vec2 finger = touch->getLocation();
  MivoSoundManager* sound = MivoSoundManager::getInstance();
  if (paints(tool)) MivoDrawManager::getInstance()->onDrawEnd();
  if (tool == TOOL_HAIR_SHOWER || tool == TOOL_FACE_SHOWER) sound->onStopLoopEffect(kShowerLoop);
  if (tool == TOOL_HAIR_DRYER) sound->onStopLoopEffect(kDryerLoop);

  // Tying the band swaps the hair: the smooth hair goes back to 1 and the hair at the back is
  // hidden. Released elsewhere, the band changes nothing.
  if (tool == TOOL_HAIR_BAND) {
    engine::Node* band = part("sidai");
    if (band && getIsClickNode(band, finger)) {
      if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
      band->setOpacity(kPresent);
      if (engine::Node* smooth = part("roushunfa")) smooth->setOpacity(kAbsent);
      if (engine::Node* back = part("toufahou")) back->setVisible(false);
    }
  }
  if (tool == TOOL_FRUIT_SLICES) {
    for (const char* name : {"shuiguopian1", "shuiguopian2"}) {
      engine::Node* slice = part(name);
      // A slice that is on the face or still sliding off is skipped; only one at 1 or below can be
      // laid on.
      if (!slice || slice->getOpacity() > kAbsent || !getIsClickNode(slice, finger)) continue;
      if (engine::Sprite* copy = getDropingView()) copy->setVisible(false);
      slice->setOpacity(kPresent);
    }
  }
  if (tool == TOOL_CREAM) {
    engine::Node* canvas = part("mianmo");
    if (canvas) {
      if (MaskView* view = maskView()) view->addXing(canvas);
      // Fades the painted layer out, then makes the canvas opaque again with its starting picture.
      // Left at 0, it would hide whatever the next tool paints.
      canvas->runAction(engine::Sequence::create(
          engine::FadeTo::create(kFadeSeconds, 0), engine::CallFunc::create([canvas] {
            canvas->setOpacity(kPresent);
            if (auto* sprite = dynamic_cast<engine::Sprite*>(canvas))
              sprite->setTexture(kCanvasFile);
            MivoDrawManager::getInstance()->onClearDrawImage(kCanvasFile);
          })));
    }
    if (engine::Node* freckles = part("queban")) {
      freckles->runAction(engine::FadeTo::create(kFadeSeconds, 0));
    }
  }
  onDropEnd(touch);
}

void MaskToolView::onFinish() {
  isFinished = true;
  if (StepEndView* popup = StepEndView::create()) {
    popup->setName("step_end");  // found by name in scripted runs
    addChild(popup);
  }
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(true);
  MivoData* data = MivoData::getInstance();
  // The step is recorded and saved only the first time, so playing it again neither writes the
  // file nor raises the first-time flag.
  if (!data->getMapStep2()) {
    data->setMapStep2(true);
    data->setMapStep2First(true);
    MivoLocalManager::getInstance()->onWriteLocal();
  }
  if (data->getOpenTrophy() < 1) awardTrophy(1);
}

// The eyes stay shut while at least one slice is at 255. A slice the sponge has just pushed is at
// 254 and no longer counts, so wiping off the last one opens them.
void MaskToolView::onDropEndCallBack(engine::Touch*) {
  const int tool = liftedTool();
  if (tool == TOOL_FRUIT_SLICES || tool == TOOL_SPONGE) {
    bool sliceOn = false;
    for (const char* name : {"shuiguopian1", "shuiguopian2"}) {
      engine::Node* slice = part(name);
      sliceOn = sliceOn || (slice && slice->getOpacity() == kPresent);
    }
    onCloseEye(sliceOn);
  }
  onRemoveDropView(DROP_NODE_SHOW, true);
}

// A click on a bottle is redirected to its applicator before the jump, so that the jump works on
// the tool itself.
void MaskToolView::onToolClick(engine::Touch*) {
  engine::Node* pressed = getClickNode();
  if (!pressed) return;
  const int alias = aliasNumber(pressed->getName());
  if (alias >= 0) {
    engine::Node* applicator = applicatorOf(UINode, alias);
    if (applicator) setClickNode(applicator);
  }
  onInitTool();
  onToolClickJump();
}

void MaskToolView::onCloseEye(bool close) {
  if (MaskView* view = maskView()) view->onCloseEye(close);
}

// Clears the paint and sets all three hair looks to absent before showing the one the page needs,
// so the result doesn't depend on which page came before or how far its tools got.
void MaskToolView::onDecodePage() {
  onInitTool();
  MivoDrawManager::getInstance()->onClearDrawImage(kCanvasFile);
  if (auto* canvas = dynamic_cast<engine::Sprite*>(part("mianmo"))) canvas->setTexture(kCanvasFile);

  for (const char* name : {"zafa", "roushunfa", "sidai"}) {
    if (engine::Node* node = part(name)) node->setOpacity(kAbsent);
  }
  engine::Node* back = part("toufahou");
  engine::Node* strands = part("fasi");
  if (back) back->setVisible(true);
  if (strands) strands->setVisible(false);

  // Page 1 starts with messy hair, page 2 with smooth hair and loose strands, and every other page
  // with the hair tied back.
  const int page = getCurrentPage();
  if (page == 1) {
    if (engine::Node* messy = part("zafa")) messy->setOpacity(kPresent);
  } else if (page == 2) {
    if (engine::Node* smooth = part("roushunfa")) smooth->setOpacity(kPresent);
    if (strands) strands->setVisible(true);
  } else {
    if (engine::Node* band = part("sidai")) band->setOpacity(kPresent);
    if (back) back->setVisible(false);
  }

  // The fruit slices belong to the mask's page.
  if (page != 5) {
    for (const char* name : {"shuiguopian1", "shuiguopian2"}) {
      engine::Node* slice = part(name);
      if (slice && slice->getOpacity() == kPresent) slice->setOpacity(kAbsent);
    }
    onCloseEye(false);
  }

  for (engine::Node* bubble : childrenOf(part("paopao"))) {
    // The zones in the same container have other names and must stay, or the shampoo would have
    // nowhere to foam.
    if (bubble->getName() == "paopao") popBubble(bubble);
  }
  for (const char* name : {"toufashi", "lianshi"}) {
    for (engine::Node* patch : childrenOf(part(name))) {
      // A fade still running would bring the patch back.
      patch->stopAllActions();
      patch->setOpacity(kAbsent);
      stopDripping(patch);
    }
  }
}
