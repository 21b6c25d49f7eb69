// SPDX-License-Identifier: MIT
#include "game/trophies/trophy_view.h"

#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/view/effect_layer.h"

namespace {

constexpr int kTrophyCount = 4;

// Where trophy N stands in the room, in MivoData; indexed by trophy number, index 0 unused.
struct TrophyPlace {
  // Member pointers rather than values, so one constant table serves every trophy while each call
  // reads or writes the current MivoData.
  int (MivoData::*getX)() const;
  int (MivoData::*getY)() const;
  void (MivoData::*setX)(int);
  void (MivoData::*setY)(int);
};

// The number is used as the index unchecked, so it must be 1 to 4 here; the pointers of entry 0
// are null and must not be called.
const TrophyPlace kPlaces[] = {
    {nullptr, nullptr, nullptr, nullptr},
    {&MivoData::getTrophy1X, &MivoData::getTrophy1Y, &MivoData::setTrophy1X,
     &MivoData::setTrophy1Y},
    {&MivoData::getTrophy2X, &MivoData::getTrophy2Y, &MivoData::setTrophy2X,
     &MivoData::setTrophy2Y},
    {&MivoData::getTrophy3X, &MivoData::getTrophy3Y, &MivoData::setTrophy3X,
     &MivoData::setTrophy3Y},
    {&MivoData::getTrophy4X, &MivoData::getTrophy4Y, &MivoData::setTrophy4X,
     &MivoData::setTrophy4Y},
};

std::string trophyName(int number) {
  return "jiangbei_" + std::to_string(number);
}

// The number of the trophy named like node, 0 for any other node.
int trophyNumberOf(const engine::Node* node) {
  // The null test sits in the loop condition, so a null node falls straight through to 0.
  for (int number = 1; node && number <= kTrophyCount; ++number) {
    if (node->getName() == trophyName(number)) return number;
  }
  return 0;
}

// Both coordinates at 0 stand for "no place stored"; a trophy at (0, 120) counts as placed.
bool neverPlaced(int number) {
  const MivoData* data = MivoData::getInstance();
  return (data->*kPlaces[number].getX)() == 0 && (data->*kPlaces[number].getY)() == 0;
}

}  // namespace

TrophyView* TrophyView::create() {
  return createView<TrophyView>();
}

engine::Node* TrophyView::part(const std::string& name) const {
  return getUINode() ? getUINode()->getChildByName(name) : nullptr;
}

namespace {

// The bottom of the name plate drawn in the background picture, in its 680 x 1024 layout (y up).
constexpr float kPlateBottom = 1024 - 250;

// The background covers the window and the room fits it: on a window wider than the design the
// two scale apart and the top shelf's trophies would stand over the plate. The room then moves
// down until they clear it (there is room below the lower shelf on such windows).
void keepShelvesBelowThePlate(engine::Node* background, engine::Node* room) {
  engine::Node* top = room->getChildByName("jiangbeihui_1");
  if (!background || !top || !room->getParent()) return;
  const float plate = background->convertToWorldSpace({340, kPlateBottom}).y;
  const float shelfTop = room->convertToWorldSpace({0, top->getBoundingBox().maxY()}).y;
  if (shelfTop <= plate) return;
  const engine::Vec2 moved = room->getParent()->convertToNodeSpace({0, plate - shelfTop}) -
                             room->getParent()->convertToNodeSpace({0, 0});
  room->setPositionY(room->getPositionY() + moved.y);
}

}  // namespace

void TrophyView::onRun() {
  engine::Node* background =
      MivoReaderManager::getNodeFromStudio680_1024("trophy_bg.csb", ALIGN_CENTER, SCALE_BIG);
  showBackground(background);

  engine::Node* room =
      MivoReaderManager::getNodeFromStudio680_1024("trophy.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL);
  if (!room) return;
  setUINode(room);
  addChild(room);
  keepShelvesBelowThePlate(background, room);

  // The sparkle goes to the newest trophy while it still stands where the layout put it.
  showOpenTrophy();

  MivoData* data = MivoData::getInstance();
  if (neverPlaced(1)) {
    // The first visit shows how to move a trophy, even when trophy 1 is not earned yet.
    const engine::Size win = engine::Runtime::instance().getWinSize();
    if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
      effects->addMoveHead(part(trophyName(1)), engine::Vec2(win.width / 2, win.height / 2));
    }
  }
  for (int number = 1; number <= kTrophyCount; ++number) {
    engine::Node* trophy = part(trophyName(number));
    if (neverPlaced(number)) {
      changeTrophy(trophy);
    } else if (trophy) {
      trophy->setPosition(static_cast<float>((data->*kPlaces[number].getX)()),
                          static_cast<float>((data->*kPlaces[number].getY)()));
    }
  }
}

void TrophyView::showOpenTrophy() {
  MivoData* data = MivoData::getInstance();
  const int level = data->getOpenTrophy();
  // The level is cumulative: at level 2, trophies 1 and 2 are shown, and 3 and 4 appear as
  // silhouettes.
  for (int number = 1; number <= kTrophyCount; ++number) {
    const bool earned = level >= number;
    if (engine::Node* trophy = part(trophyName(number))) trophy->setVisible(earned);
    if (engine::Node* silhouette = part("jiangbeihui_" + std::to_string(number))) {
      silhouette->setVisible(!earned);
    }
  }
  if (data->getIsOpenTrophy() && level >= 1 && level <= kTrophyCount) {
    engine::Node* newest = part(trophyName(level));
    MivoEffectLayer* effects = MivoEffectLayer::getInstance();
    if (newest && effects) effects->addParticle("xiaoxing.plist", newest, PARTICLE_SOUND_LINGLING);
  }
  // Only in memory: the next write of the stored state carries it.
  data->setIsOpenTrophy(false);
}

void TrophyView::changeTrophy(engine::Node* node) {
  if (const int number = trophyNumberOf(node)) {
    MivoData* data = MivoData::getInstance();
    const engine::Vec2 position = node->getPosition();
    // Whole points, truncated toward zero.
    (data->*kPlaces[number].setX)(static_cast<int32_t>(position.x));
    (data->*kPlaces[number].setY)(static_cast<int32_t>(position.y));
  }
  MivoLocalManager::getInstance()->onWriteLocal();
}

bool TrophyView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Drops the trophy of the previous touch, which onTouchEnded leaves set.
  setClickNode(nullptr);
  const int level = MivoData::getInstance()->getOpenTrophy();
  for (int number = 1; number <= kTrophyCount; ++number) {
    engine::Node* trophy = part(trophyName(number));
    // The level test keeps unearned trophies from being picked up, and getIsClickNode refuses a
    // trophy missing from the layout.
    if (level < number || !getIsClickNode(trophy, touch->getLocation())) continue;
    if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) effects->removeMoveHead();
    setClickNode(trophy);
    return true;
  }
  return false;
}

void TrophyView::onTouchMoved(engine::Touch* touch, engine::Event*) {
  engine::Node* trophy = getClickNode();
  if (!trophy || !trophy->getParent()) return;
  // Positions are relative to the parent, while the touch location is in world coordinates.
  trophy->setPosition(trophy->getParent()->convertToNodeSpace(touch->getLocation()));
}

void TrophyView::onTouchEnded(engine::Touch*, engine::Event*) {
  // The place is written once when the finger lifts, not on every move. A cancelled touch gets
  // here too, through the base class.
  if (getClickNode()) changeTrophy(getClickNode());
}
