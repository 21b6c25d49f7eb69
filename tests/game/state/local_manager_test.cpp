// SPDX-License-Identifier: MIT
#include "game/state/local_manager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/services/settings.h"
#include "engine/services/settings_file.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/trophies/trophy_award.h"

namespace {

using StoredValues = std::array<int, 10>;

// The ten stored values in their key order: coin, trophy, trophy1x, trophy1y, ... trophy4y.
StoredValues storedValuesOf(const MivoData& d) {
  return {d.getCoinNum(),  d.getOpenTrophy(), d.getTrophy1X(), d.getTrophy1Y(), d.getTrophy2X(),
          d.getTrophy2Y(), d.getTrophy3X(),   d.getTrophy3Y(), d.getTrophy4X(), d.getTrophy4Y()};
}

using LocalManagerTest = GameTest;

TEST_F(LocalManagerTest, FirstRunReadsZeroForEveryValue) {
  // Values other than zero are put in memory first, so the zeros below show that reading
  // overwrites them even when nothing is stored.
  MivoData::getInstance()->setOpenTrophy(3);
  MivoData::getInstance()->setTrophy2X(50);
  MivoLocalManager::getInstance()->onReadLocal();
  // StoredValues{} is value-initialised, which makes all ten entries zero.
  EXPECT_EQ(storedValuesOf(*MivoData::getInstance()), StoredValues{});
}

TEST_F(LocalManagerTest, WrittenValuesComeBackAfterARestartWhileUnstoredOnesResetToDefaults) {
  MivoData* d = MivoData::getInstance();
  // The numbers differ from each other, so two swapped keys would be noticed. Negative values and
  // both limits of int are among them.
  d->setCoinNum(-7);
  d->setOpenTrophy(1);
  d->setTrophy1X(100);
  d->setTrophy1Y(-200);
  d->setTrophy2X(301);
  d->setTrophy2Y(402);
  d->setTrophy3X(2147483647);
  // Written as a subtraction because 2147483648 does not fit an int literal.
  d->setTrophy3Y(-2147483647 - 1);
  d->setTrophy4X(5);
  d->setTrophy4Y(6);
  d->setTouFa(2);
  d->setMapStep3(false);
  MivoLocalManager::getInstance()->onWriteLocal();
  // Copied out before the relaunch, after which the state object is fetched again.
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
  // The fallback of -1 tells a missing key apart from a stored 0, which matters for trophy1x
  // below.
  EXPECT_EQ(store.getInt("coin", -1), 11);
  EXPECT_EQ(store.getInt("trophy", -1), 2);
  EXPECT_EQ(store.getInt("trophy1x", -1), 0);
  EXPECT_EQ(store.getInt("trophy4y", -1), 44);
}

// The stored state of award k: coin k, trophy 1 + k % 4 and every trophy at (k, -k).
void setAwardState(MivoData& d, int k) {
  d.setCoinNum(k);
  d.setTrophy1X(k);
  d.setTrophy1Y(-k);
  d.setTrophy2X(k);
  d.setTrophy2Y(-k);
  d.setTrophy3X(k);
  d.setTrophy3Y(-k);
  d.setTrophy4X(k);
  d.setTrophy4Y(-k);
}

// The award a stored file shows, 0 for none yet, or nothing when its values belong to no one
// award (some written, some not).
std::optional<int> awardOf(const engine::settings_file::Entries& entries) {
  if (entries.empty()) return 0;
  auto value = [&](const char* key) -> std::optional<int32_t> {
    auto found = entries.find(key);
    if (found == entries.end() || !std::holds_alternative<int32_t>(found->second)) return {};
    return std::get<int32_t>(found->second);
  };
  const std::optional<int32_t> k = value("coin");
  if (!k || value("trophy") != 1 + *k % 4) return std::nullopt;
  for (const char* x : {"trophy1x", "trophy2x", "trophy3x", "trophy4x"}) {
    if (value(x) != *k) return std::nullopt;
  }
  for (const char* y : {"trophy1y", "trophy2y", "trophy3y", "trophy4y"}) {
    if (value(y) != -*k) return std::nullopt;
  }
  return *k;
}

// A child process awards trophy after trophy, each with new positions, and is killed (SIGKILL)
// after a random number of awards plus a random bit of work, so the kill lands inside an award
// too. A reader here reads the store over and over: every read shows one whole award. After the
// kill the store holds the last award reported or a later one.
TEST_F(LocalManagerTest, AKillInsideATrophyAwardLeavesTheTrophyAndItsPositionsWholeOrNotAtAll) {
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const std::string file = engine::Settings::instance().filePath();
  ASSERT_FALSE(file.empty());
  constexpr int kAwards = 60;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    engine::Settings::instance().open(game.settingsFolder());
    std::remove(file.c_str());
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      engine::Settings::instance().open(game.settingsFolder());
      MivoData* d = MivoData::getInstance();
      for (int k = 1; k <= kAwards; ++k) {
        d->setOpenTrophy(0);
        setAwardState(*d, k);
        awardTrophy(1 + k % 4);
        const char done = 'w';
        if (::write(channel[1], &done, 1) != 1) break;
      }
      ::_exit(0);
    }
    ::close(channel[1]);

    std::atomic<bool> stop{false};
    int reads = 0, torn = 0, mixed = 0;
    std::thread reader([&] {
      while (!stop.load()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ++reads;
        const auto parsed = engine::settings_file::parse(text);
        if (!parsed) {
          ++torn;
        } else if (!awardOf(*parsed)) {
          ++mixed;
        }
      }
    });
    const int target = std::uniform_int_distribution<int>(1, kAwards)(random);
    int reported = 0;
    char done;
    while (reported < target && ::read(channel[0], &done, 1) == 1) ++reported;
    volatile int work = 0;
    for (int spin = std::uniform_int_distribution<int>(0, 200000)(random); spin > 0; --spin) {
      work = work + 1;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads, some saw a trophy without its positions";
    engine::Settings::instance().open(game.settingsFolder());
    const std::optional<int> left = awardOf(engine::Settings::instance().entries());
    ASSERT_TRUE(left) << "the store holds part of an award";
    EXPECT_GE(*left, reported);
  }
}

}  // namespace
