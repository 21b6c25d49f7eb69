// SPDX-License-Identifier: MIT
#include "game/steps/guitar/make_guitar_view.h"

#include <algorithm>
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
#include "game/state/game_data.h"
#include "game/steps/guitar/make_guitar_tool_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Sets the guitar screen to the start of a build and handles the gestures that are not drags from
// the tool strip. onRun hides the later stages, empties the drop targets and draws the default
// parts from MivoData; after that the add methods redraw single parts from the same state.
// onTouchBegan remembers the pressed node, and onTouchEnded judges the movement and tells the
// strip when a new step begins. Opacity is state shared with the strip: 255 marks a loaded winder
// and an off-cut that can be flicked.
constexpr int kDefaultPart = 8;
constexpr float kBlinkSeconds = 0.2f;
constexpr uint8_t kBlinkLow = 100;
constexpr float kOffCutSeconds = 0.5f;
// A strum of the finished guitar rocks it this far each way about where it rests.
constexpr float kStrumRock = 4;
constexpr float kStrumSeconds = 0.08f;

float winWidth() {
  return engine::Runtime::instance().getWinSize().width;
}

void setOpacityOf(engine::Node* node, uint8_t opacity) {
  if (node) node->setOpacity(opacity);
}

void setVisibleOf(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

MakeGuitarView* MakeGuitarView::create() {
  return createView<MakeGuitarView>();
}

// Valid only after onRun has set the layout; before that, or for an unknown path, it gives null,
// which the small setters above accept.
engine::Node* MakeGuitarView::part(const char* path) const {
  return getUINode() ? findNodeByPath(getUINode(), path) : nullptr;
}

void MakeGuitarView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("guitar_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);
  engine::Node* ui =
      MivoReaderManager::getNodeFromStudio680_1024("guitar.csb", ALIGN_CENTER, SCALE_SMALL);
  setUINode(ui);
  addChild(ui);

  toolView = MakeGuitarToolView::create();
  listView = MakeGuitarListView::create();
  addChild(toolView);
  addChild(listView);
  if (listView) listView->setVisible(false);

  setVisibleOf(part("tixingxian"), true);
  // These are the later stages: "muban2" and "qin" appear after the cut, "qin2" after the bridge
  // and "dress" after the strap.
  for (const char* hidden : {"qin", "qin2", "dress", "muban2"}) setVisibleOf(part(hidden), false);

  for (const char* target : {"qin/qinqiao", "qin/shiyinqi1", "qin/shiyinqi2"}) {
    // Opacity 1 means empty to the tool strip. Hiding the node instead would not do, because
    // placeOn reveals a part through its opacity alone.
    setOpacityOf(part(target), 1);
  }
  for (const char* mark : {"qin/qinqiao_tishi", "qin/shiyinqi1_tishi", "qin/shiyinqi2_tishi"}) {
    setVisibleOf(part(mark), false);
  }
  if (engine::Node* strings = part("qin2/qinxian")) {
    // Strings are counted by visibility: onTouchEnded shows the next hidden one and ends the step
    // when none is left.
    for (engine::Node* string : strings->getChildren()) string->setVisible(false);
  }
  for (const char* target : {"qin2/qinbing", "qin2/qintou", "qin2/qinxianquan", "qin2/qinbeidai"}) {
    setOpacityOf(part(target), 1);
  }
  for (const char* mark : {"qin2/qinbing_tishi", "qin2/qintou_tishi", "qin2/qinxian_tishi"}) {
    setVisibleOf(part(mark), false);
  }

  for (const char* mark : {"qin/qinqiao_tishi", "qin/shiyinqi1_tishi", "qin/shiyinqi2_tishi",
                           "qin2/qinbing_tishi", "qin2/qintou_tishi", "qin2/qinxian_tishi"}) {
    // The blinking is started once here, on marks that are hidden. The strip later only shows and
    // hides them, so no second action piles up on a mark.
    onTiShiAction(part(mark));
  }

  // Every visit builds the default guitar again; choices of an earlier visit are not kept.
  MivoData* data = MivoData::getInstance();
  // The four numbers must be stored before the add calls below, which read the pictures to draw
  // from MivoData.
  data->setQinBing(kDefaultPart);
  data->setQinBeiDai(kDefaultPart);
  data->setQinTi(kDefaultPart);
  data->setQinTou(kDefaultPart);
  addQinBeiDai(false);
  addQinBing(false);
  addQinTi(false);
  addQinTou(false);

  if (engine::Node* line = part("tixingxian")) {
    for (engine::Node* dot : line->getChildren()) {
      // Only the first dot pulses at the start; the strip's decodeDian starts the next ones as the
      // line is traced.
      if (dot->getName() == "dian" && dot->getTag() == 1) MakeGuitarToolView::onDianPulse(dot);
    }
  }

  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->onNextVisible(false);
}

namespace {

// A part of the finished guitar: its holder under "dress", the chosen number, its pictures.
struct Part {
  const char* slot;
  // A pointer to the getter, so the number is read from MivoData at each redraw and a new choice
  // shows without any copy kept here.
  int (MivoData::*number)() const;
  const char* pattern;

  // The picture of choice `chosen`; empty for none.
  std::string picture(int chosen) const {
    // For the neck, choice 3 gives "5/3/qinbing3.png"; 0 or less gives an empty string, which
    // redrawSlot takes as an empty holder.
    return chosen < 1 ? std::string() : pattern + std::to_string(chosen) + ".png";
  }
  std::string chosenPicture() const { return picture((MivoData::getInstance()->*number)()); }
};

const Part kNeck{"qinbing", &MivoData::getQinBing, "5/3/qinbing"};
const Part kHead{"qintou", &MivoData::getQinTou, "5/3/qintou"};
const Part kBody{"qinti", &MivoData::getQinTi, "5/3/qinshen"};
const Part kStrap{"qinbeidai", &MivoData::getQinBeiDai, "5/3/beidai"};

}  // namespace

// Built from the same Part entries and default number as onRun's drawing, so the two lists of
// pictures cannot drift apart. It reads no game state and needs no screen.
std::vector<std::string> MakeGuitarView::startPictures() {
  std::vector<std::string> pictures;
  for (const Part* slot : {&kNeck, &kHead, &kBody, &kStrap})
    pictures.push_back(slot->picture(kDefaultPart));
  return pictures;
}

void MakeGuitarView::redrawSlot(const char* slot, const std::string& picture, bool withEffect) {
  engine::Node* dress = part("dress");
  engine::Node* holder = dress ? dress->getChildByName(slot) : nullptr;
  if (!holder) return;
  // The old picture goes first, so choices do not stack up in the holder, and an empty picture
  // leaves the slot bare.
  holder->removeAllChildren();
  if (picture.empty()) return;
  holder->addChild(engine::Sprite::create(picture));
  if (withEffect) {
    if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
      effects->addParticle("sanhua.plist", holder, PARTICLE_SOUND_LINGLING);
    }
  }
}

void MakeGuitarView::addQinBing(bool withEffect) {
  redrawSlot(kNeck.slot, kNeck.chosenPicture(), withEffect);
}

void MakeGuitarView::addQinTou(bool withEffect) {
  redrawSlot(kHead.slot, kHead.chosenPicture(), withEffect);
}

void MakeGuitarView::addQinTi(bool withEffect) {
  redrawSlot(kBody.slot, kBody.chosenPicture(), withEffect);
}

void MakeGuitarView::addQinBeiDai(bool withEffect) {
  redrawSlot(kStrap.slot, kStrap.chosenPicture(), withEffect);
}

void MakeGuitarView::addList(GUITAR_LIST kind) {
  if (listView) listView->addList(kind);
}

// Does not stop an earlier blink, so call it once per node. Each cycle fades to 100 and back to
// 255 in 0.4 seconds.
void MakeGuitarView::onTiShiAction(engine::Node* node) {
  if (!node) return;
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeTo::create(kBlinkSeconds, kBlinkLow),
                               engine::FadeTo::create(kBlinkSeconds, 255))));
}

bool MakeGuitarView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Clears the node of the previous touch. A strum returns true without setting one, and
  // onTouchEnded then stops at its null check.
  setClickNode(nullptr);
  const engine::Vec2 at = touch->getLocation();
  engine::Node* winder = part("qin2/qinxianquan");
  engine::Node* offCut = part("muban2");
  // The winder and the off-cut react only at opacity 255, so an empty winder at 1 and an off-cut
  // already flicked at 254 let the touch fall through to the strum test.
  if (winder && winder->getOpacity() == 255 && getIsClickNode(winder, at)) {
    setClickNode(winder);
  } else if (offCut && offCut->getOpacity() == 255 && getIsClickNode(offCut, at)) {
    setClickNode(offCut);
  } else if (onStrum(at)) {
    return true;
  } else {
    return false;
  }
  touchBeganPoint = at;
  return true;
}

bool MakeGuitarView::onStrum(engine::Vec2 at) {
  engine::Node* guitar = part("dress");
  // "dress" becomes visible when the strap is placed, so its visibility tells whether the guitar
  // is finished.
  if (!guitar || !guitar->isVisible()) return false;
  if (!getIsClickPart(guitar, at)) return false;
  MivoSoundManager::getInstance()->onPlayEffect("hexian.mp3");
  MivoEffectManager::getInstance()->playRock(guitar, kStrumRock, kStrumSeconds);
  return true;
}

void MakeGuitarView::onTouchEnded(engine::Touch* touch, engine::Event*) {
  engine::Node* pressed = getClickNode();
  if (!pressed) return;
  const engine::Vec2 moved = touch->getLocation() - touchBeganPoint;
  const float width = winWidth();
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();

  if (pressed->getName() == "muban2") {
    // The flick must go right by more than a third of the window: over 300 when the width is 900.
    // A shorter one changes nothing and can be tried again.
    if (moved.x <= width / 3) return;
    effects->removeMoveHead();
    // Leaves the off-cut looking the same but no longer pressable while it slides away, so the
    // step change below is not started twice. The strip's lift callback reads the same value and
    // then skips its hint.
    pressed->setOpacity(254);
    // The off-cut belongs to this view, so the callback never outlives it.
    pressed->runAction(engine::Sequence::create(
        engine::MoveBy::create(kOffCutSeconds, engine::Vec2(width * 0.5f, 0)),
        engine::Hide::create(), engine::CallFunc::create([this] {
          if (toolView) toolView->setCurrentStep(GUITAR_STEP_SHIYINQI);
        })));
    return;
  }

  if (pressed->getName() == "qinxianquan") {
    // Both legs of the swipe are measured against the window's width.
    if (moved.x <= width / 5 || -moved.y <= width / 5) return;
    // The swipe counted, which at a width of 900 means more than 180 to the right and more than
    // 180 down. A smaller one leaves the winder loaded for another try.
    effects->removeMoveHead();
    // Empties the winder, so the strip accepts the next string on it.
    pressed->setOpacity(1);
    engine::Node* strings = part("qin2/qinxian");
    const std::vector<engine::Node*> none;
    const std::vector<engine::Node*>& all = strings ? strings->getChildren() : none;
    // Strings appear in child order, one for each swipe.
    auto hidden =
        std::find_if(all.begin(), all.end(), [](engine::Node* s) { return !s->isVisible(); });
    if (hidden != all.end()) {
      (*hidden)->setVisible(true);
      effects->addParticle("xiaoxing.plist", *hidden, PARTICLE_SOUND_FANGWUTI);
    }
    // Looks again after this string was shown, so the swipe that mounts the last one also starts
    // the strap step. With no strings at all the test holds at once.
    const bool done =
        std::none_of(all.begin(), all.end(), [](engine::Node* s) { return !s->isVisible(); });
    if (done && toolView) toolView->setCurrentStep(GUITAR_STEP_QINBEIDAI);
  }
}
