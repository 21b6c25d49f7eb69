// SPDX-License-Identifier: MIT
#include "game/state/local_manager.h"

#include "engine/services/settings.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// The stored keys in their reading and writing order, with the MivoData property of each.
struct StoredValue {
  const char* key;
  // These are pointers to members, bound to no object. They are applied to the shared MivoData as
  // `data->*value.get`, so one table serves both directions.
  int (MivoData::*get)() const;
  void (MivoData::*set)(int);
};

// Both loops run over this table, so a row added here is read and written at once. Renaming a key
// leaves its stored value behind: the next read finds nothing and gives 0.
constexpr StoredValue kStoredValues[] = {
    {"coin", &MivoData::getCoinNum, &MivoData::setCoinNum},
    {"trophy", &MivoData::getOpenTrophy, &MivoData::setOpenTrophy},
    {"trophy1x", &MivoData::getTrophy1X, &MivoData::setTrophy1X},
    {"trophy1y", &MivoData::getTrophy1Y, &MivoData::setTrophy1Y},
    {"trophy2x", &MivoData::getTrophy2X, &MivoData::setTrophy2X},
    {"trophy2y", &MivoData::getTrophy2Y, &MivoData::setTrophy2Y},
    {"trophy3x", &MivoData::getTrophy3X, &MivoData::setTrophy3X},
    {"trophy3y", &MivoData::getTrophy3Y, &MivoData::setTrophy3Y},
    {"trophy4x", &MivoData::getTrophy4X, &MivoData::setTrophy4X},
    {"trophy4y", &MivoData::getTrophy4Y, &MivoData::setTrophy4Y},
};

}  // namespace

MivoLocalManager* MivoLocalManager::getInstance() {
  return processSingleton<MivoLocalManager>();
}

void MivoLocalManager::onReadLocal() {
  auto& store = engine::Settings::instance();
  MivoData* data = MivoData::getInstance();
  // A missing key is set to 0, not skipped, so reading overwrites what MivoData held. With only
  // "coin" = 5 stored, the coins become 5 and every trophy field 0.
  for (const StoredValue& value : kStoredValues) (data->*value.set)(store.getInt(value.key, 0));
}

void MivoLocalManager::onWriteLocal() {
  auto& store = engine::Settings::instance();
  MivoData* data = MivoData::getInstance();
  // One write: a trophy never reaches the disk without its positions.
  engine::Settings::Batch batch(store);
  // The batch lives until the function returns, so it spans all these calls.
  for (const StoredValue& value : kStoredValues) store.setInt(value.key, (data->*value.get)());
}
