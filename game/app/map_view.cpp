// SPDX-License-Identifier: MIT
#include "game/app/map_view.h"

#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// A map step: its flags in MivoData (step 1 has none: it is always open) and its screen.
struct MapStep {
  // Null means the step has no lock; isOpen tests the pointer before calling through it.
  bool (MivoData::*open)() const;
  bool (MivoData::*firstVisit)() const;
  void (MivoData::*setFirstVisit)(bool);
  CURRENTSCENE scene;
};

// Indexed by step number; index 0 is unused.
const MapStep kSteps[] = {
    {nullptr, nullptr, nullptr, SCENE_NONE},
    {nullptr, nullptr, nullptr, SCENE_MASK},
    {&MivoData::getMapStep2, &MivoData::getMapStep2First, &MivoData::setMapStep2First,
     SCENE_MAKEUP},
    {&MivoData::getMapStep3, &MivoData::getMapStep3First, &MivoData::setMapStep3First,
     SCENE_DRESSUP},
    {&MivoData::getMapStep4, &MivoData::getMapStep4First, &MivoData::setMapStep4First,
     SCENE_GUITAR},
    {&MivoData::getMapStep5, &MivoData::getMapStep5First, &MivoData::setMapStep5First,
     SCENE_MICROPHONE},
    {&MivoData::getMapStep6, &MivoData::getMapStep6First, &MivoData::setMapStep6First, SCENE_SHOW},
};
// Must equal the last index of kSteps, since loops up to this number index the table directly.
constexpr int kStepCount = 6;
constexpr int kTreeCount = 10;

bool isOpen(int step) {
  return !kSteps[step].open || (MivoData::getInstance()->*kSteps[step].open)();
}

int randomBelow(int n) {
  return static_cast<int>(engine::Random::shared().below(static_cast<uint32_t>(n)));
}

}  // namespace

MapView* MapView::create() {
  return createView<MapView>();
}

// Null before onRun has stored the foreground and when the layout lacks the name, so callers check
// the result.
engine::Node* MapView::part(const std::string& name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

void MapView::onRun() {
  // The background covers the window and may be cropped, while the foreground with the step
  // buttons is fitted inside it. Both loop, which also keeps the loader from removing them when
  // their timeline ends.
  engine::Node* background =
      MivoReaderManager::getActionNodeFromStudio("ditu_bg.csb", ALIGN_CENTER, SCALE_BIG, true);
  showBackground(background);

  engine::Node* foreground =
      MivoReaderManager::getActionNodeFromStudio("ditu.csb", ALIGN_CENTER, SCALE_SMALL, true);
  if (!foreground) return;
  // Must come before onShowHui and onXingXing, which find their nodes through getUINode.
  setUINode(foreground);
  addChild(foreground);

  onShowHui();
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { onShuAction(); })})));
  onXingXing();
}

void MapView::onShowHui() {
  MivoData* data = MivoData::getInstance();
  // Starts at 2 because step 1 has null flag pointers, and firstVisit is called below without a
  // null test.
  for (int step = 2; step <= kStepCount; ++step) {
    const std::string number = std::to_string(step);
    const bool open = isOpen(step);
    // Set before the cover is looked at, so a closed step hides its extra node too.
    if (step >= 4) {
      if (engine::Node* extra = part("step" + number + "_par")) extra->setVisible(open);
    }
    engine::Node* cover = part("step" + number + "hui");
    // A closed step keeps its first-visit flag, so its opening animation is still to come when the
    // step opens.
    if (!open || !cover) continue;
    if (!(data->*kSteps[step].firstVisit)()) {
      cover->setVisible(false);
      continue;
    }
    // The opening animation plays once: the flag goes as soon as it starts.
    (data->*kSteps[step].setFirstVisit)(false);
    cover->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.8f, 0), engine::CallFunc::create([cover] {
           if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
             effects->addParticle("daquan.plist", cover, PARTICLE_SOUND_LINGLING);
           }
         })}));
  }
}

void MapView::onShuAction() {
  // randomBelow gives 0 to 9 and the names run from shu1 to shu10, hence the 1 added.
  engine::Node* tree = part("shu" + std::to_string(randomBelow(kTreeCount) + 1));
  if (!tree) return;
  // A wobble lasts 0.6 s but a new one starts every 0.5 s, so the same tree can be picked while
  // still moving. The targets are fixed scales, not factors, so it still comes back to 1.
  tree->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1)}));
}

void MapView::onXingXing() {
  if (!getUINode()) return;
  for (engine::Node* star : getUINode()->getChildren()) {
    // The stars share one name, so the children are walked instead of using part, which returns a
    // single node.
    if (star->getName() != "xingxing") continue;
    star->setScale(0);
    // One of 0, 0.1 and so on up to 0.9, drawn once per star and kept for all its rounds. A draw
    // of 7 gives 0.7; a draw of 0 leaves the star unseen.
    const float size = static_cast<float>(randomBelow(10)) / 10;
    star->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleTo::create(0.3f, size),
        engine::RotateTo::create(0.5f, 20),
        engine::FadeTo::create(0.3f, 0),
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([star] {
          // Each round ends transparent and turned by 20 degrees. Without this reset the star
          // would stay invisible from the second round on.
          star->setOpacity(255);
          star->setScale(0);
          star->setRotation(0);
        }),
    })));
  }
}

bool MapView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A chosen step holds until the map is left.
  if (getClickNode()) return false;
  for (int step = 1; step <= kStepCount; ++step) {
    engine::Node* node = part("step" + std::to_string(step));
    if (getIsClickNode(node, touch->getLocation())) {
      setClickNode(node);
      return true;
    }
  }
  return false;
}

void MapView::onTouchEnded(engine::Touch*, engine::Event*) {
  // The place where the finger lifts is not tested: the step chosen when the touch began counts.
  onSeleteScene();
}

void MapView::onSeleteScene() {
  engine::Node* chosen = getClickNode();
  if (!chosen) return;
  // The node's name gives the step number: "step4" stops the loop at 4. With no match the loop
  // ends at 7 and the touch is dropped below.
  int step = 1;
  while (step <= kStepCount && chosen->getName() != "step" + std::to_string(step)) ++step;
  if (step > kStepCount) return;
  if (!isOpen(step)) {
    // Clearing the choice lets onTouchBegan accept the next touch. For an open step it stays set,
    // so a second tap can't start another switch.
    setClickNode(nullptr);
    return;
  }
  MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
    effects->addParticle("xiaoxing.plist", chosen, PARTICLE_SOUND_NONE);
  }
  // Read before the pop so that the button returns to its own size: 0.8 grows to 0.88 and goes
  // back to 0.8.
  const float scale = chosen->getScale();
  const CURRENTSCENE scene = kSteps[step].scene;
  chosen->runAction(engine::Sequence::create({
      engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, scale * 1.1f)),
      engine::EaseBackOut::create(engine::ScaleTo::create(0.1f, scale)),
      engine::CallFunc::create(
          [scene] { MivoScreenManager::getInstance()->changeScene(scene, true); }),
  }));
}
