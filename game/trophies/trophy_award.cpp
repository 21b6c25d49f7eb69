// SPDX-License-Identifier: MIT
#include "game/trophies/trophy_award.h"

#include "game/app/ui_layer.h"
#include "game/state/game_data.h"
#include "game/state/local_manager.h"
#include "game/trophies/trophy_open_view.h"

namespace {

constexpr int kTrophyCount = 4;

}  // namespace

bool awardTrophy(int number) {
  MivoData* data = MivoData::getInstance();
  // The level only rises: at level 2, a call with 1 or 2 stops here and writes nothing, while 3
  // goes on.
  if (data->getOpenTrophy() >= number) return false;
  data->setIsOpenTrophy(true);
  data->setOpenTrophy(number);
  MivoLocalManager::getInstance()->onWriteLocal();
  return true;
}

bool isTrophyAwardWaiting() {
  MivoData* data = MivoData::getInstance();
  const int level = data->getOpenTrophy();
  // The flag is cleared by TrophyView::showOpenTrophy, so a visit to the trophy room before the
  // popup opens also ends the wait.
  return data->getIsOpenTrophy() && level >= 1 && level <= kTrophyCount &&
         level > data->getPresentedTrophy();
}

bool showPendingTrophyAward() {
  if (!isTrophyAwardWaiting()) return false;
  MivoUiLayer* popups = MivoUiLayer::getInstance();
  TrophyOpenView* popup = popups ? TrophyOpenView::create() : nullptr;
  if (!popup) return false;
  popups->addChild(popup);
  MivoData* data = MivoData::getInstance();
  // Set only once the popup is in the layer, so a failed attempt leaves the award waiting.
  data->setPresentedTrophy(data->getOpenTrophy());
  return true;
}
