// SPDX-License-Identifier: MIT
#include "game/state/local_manager.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/services/settings.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"

namespace {

using StoredValues = std::array<int, 10>;

// The ten stored values in their key order: coin, trophy, trophy1x, trophy1y, ... trophy4y.
StoredValues storedValuesOf(const MivoData& d) {
  return {d.getCoinNum(),  d.getOpenTrophy(), d.getTrophy1X(), d.getTrophy1Y(), d.getTrophy2X(),
          d.getTrophy2Y(), d.getTrophy3X(),   d.getTrophy3Y(), d.getTrophy4X(), d.getTrophy4Y()};
}

using LocalManagerTest = GameTest;

TEST_F(LocalManagerTest, FirstRunReadsZeroForEveryValue) {
  MivoData::getInstance()->setOpenTrophy(3);
  MivoData::getInstance()->setTrophy2X(50);
  MivoLocalManager::getInstance()->onReadLocal();
  EXPECT_EQ(storedValuesOf(*MivoData::getInstance()), StoredValues{});
}

TEST_F(LocalManagerTest, WrittenValuesComeBackAfterARestartWhileUnstoredOnesResetToDefaults) {
  MivoData* d = MivoData::getInstance();
  d->setCoinNum(-7);
  d->setOpenTrophy(1);
  d->setTrophy1X(100);
  d->setTrophy1Y(-200);
  d->setTrophy2X(301);
  d->setTrophy2Y(402);
  d->setTrophy3X(2147483647);
  d->setTrophy3Y(-2147483647 - 1);
  d->setTrophy4X(5);
  d->setTrophy4Y(6);
  d->setTouFa(2);
  d->setMapStep3(false);
  MivoLocalManager::getInstance()->onWriteLocal();
  const StoredValues written = storedValuesOf(*d);

  game.relaunch();  // the launch reads the stored values back
  d = MivoData::getInstance();
  EXPECT_EQ(storedValuesOf(*d), written);
  EXPECT_EQ(d->getTouFa(), 9);
  EXPECT_TRUE(d->getMapStep3());
}

TEST_F(LocalManagerTest, WritesUnderTheDocumentedKeys) {
  MivoData* d = MivoData::getInstance();
  d->setCoinNum(11);
  d->setOpenTrophy(2);
  d->setTrophy4Y(44);
  MivoLocalManager::getInstance()->onWriteLocal();
  const auto& store = engine::Settings::instance();
  EXPECT_EQ(store.getInt("coin", -1), 11);
  EXPECT_EQ(store.getInt("trophy", -1), 2);
  EXPECT_EQ(store.getInt("trophy1x", -1), 0);
  EXPECT_EQ(store.getInt("trophy4y", -1), 44);
}

}  // namespace
