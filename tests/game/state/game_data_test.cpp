// SPDX-License-Identifier: MIT
#include "game/state/game_data.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/state/process_singletons.h"

namespace {

// Exercises the shared state object behind MivoData::getInstance() and the text splitter
// getStringVector(). The fixture drops the process singletons before and after a test, so state
// set by one test does not reach the next. Default values are compared through tables of getter
// pointers, and a separate test changes the state, drops it and looks for the defaults again. The
// splitter tests need no game state, so they run without the fixture.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override { forgetProcessSingletons(); }
  void TearDown() override { forgetProcessSingletons(); }
};

TEST_F(GameDataTest, FreshInstanceHasTheDefaultsOfEveryProperty) {
  MivoData* d = MivoData::getInstance();
  ASSERT_NE(d, nullptr);
  // Each row pairs a getter, held as a pointer to member function, with its expected value. The
  // name is there only to label a failure.
  struct IntDefault {
    const char* name;
    int (MivoData::*get)() const;
    int expected;
  };
  const IntDefault ints[] = {
      {"MeiMao1", &MivoData::getMeiMao1, 1},       {"MeiMao2", &MivoData::getMeiMao2, 1},
      {"MeiMao3", &MivoData::getMeiMao3, 1},       {"YanJing", &MivoData::getYanJing, 12},
      {"YanYing", &MivoData::getYanYing, 1},       {"YanXian", &MivoData::getYanXian, 1},
      {"JieMao1", &MivoData::getJieMao1, 1},       {"JieMao2", &MivoData::getJieMao2, 1},
      {"JieMao3", &MivoData::getJieMao3, 1},       {"SaiHong", &MivoData::getSaiHong, 1},
      {"KouHong", &MivoData::getKouHong, 1},       {"XieZi", &MivoData::getXieZi, 1},
      {"TouShi", &MivoData::getTouShi, 0},         {"ErHuan", &MivoData::getErHuan, 0},
      {"XiangLian", &MivoData::getXiangLian, 0},   {"LianYiQun", &MivoData::getLianYiQun, 0},
      {"TouFa", &MivoData::getTouFa, 9},           {"ShangYi", &MivoData::getShangYi, 1},
      {"XiaYi", &MivoData::getXiaYi, 1},           {"QinBing", &MivoData::getQinBing, 8},
      {"QinTou", &MivoData::getQinTou, 8},         {"QinTi", &MivoData::getQinTi, 8},
      {"QinBeiDai", &MivoData::getQinBeiDai, 8},   {"HuaTongTou", &MivoData::getHuaTongTou, 1},
      {"HuaTongBa", &MivoData::getHuaTongBa, 1},   {"HuaTongWei", &MivoData::getHuaTongWei, 1},
      {"OpenTrophy", &MivoData::getOpenTrophy, 0}, {"CoinNum", &MivoData::getCoinNum, 0},
      {"Trophy1X", &MivoData::getTrophy1X, 0},     {"Trophy4Y", &MivoData::getTrophy4Y, 0},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every
  // property whose default differs.
  for (const auto& c : ints) EXPECT_EQ((d->*c.get)(), c.expected) << c.name;

  struct BoolDefault {
    const char* name;
    bool (MivoData::*get)() const;
    bool expected;
  };
  // These getters return bool, so their pointer type does not fit the int table. MapStep2 to
  // MapStep6 start true while their First counterparts start false, which makes a swapped pair
  // show up here.
  const BoolDefault bools[] = {
      {"BannerClose", &MivoData::getBannerClose, false},
      {"BannerSuccess", &MivoData::getBannerSuccess, false},
      {"FirstHome", &MivoData::getFirstHome, false},
      {"IsOpenTrophy", &MivoData::getIsOpenTrophy, false},
      {"MapStep2", &MivoData::getMapStep2, true},
      {"MapStep3", &MivoData::getMapStep3, true},
      {"MapStep4", &MivoData::getMapStep4, true},
      {"MapStep5", &MivoData::getMapStep5, true},
      {"MapStep6", &MivoData::getMapStep6, true},
      {"MapStep2First", &MivoData::getMapStep2First, false},
      {"MapStep3First", &MivoData::getMapStep3First, false},
      {"MapStep4First", &MivoData::getMapStep4First, false},
      {"MapStep5First", &MivoData::getMapStep5First, false},
      {"MapStep6First", &MivoData::getMapStep6First, false},
      {"BannerVisible", &MivoData::getBannerVisible, false},
  };
  for (const auto& c : bools) EXPECT_EQ((d->*c.get)(), c.expected) << c.name;
  EXPECT_EQ(d->getSaveFace(), nullptr);
  EXPECT_TRUE(d->getAppList().empty());
}

TEST_F(GameDataTest, TheInstanceIsSharedAndAResetStartsFromTheDefaults) {
  MivoData::getInstance()->setTouFa(3);
  // An int and a list are both changed, so the reset below is checked for a plain value and for a
  // container.
  MivoData::getInstance()->setAppList({"com.a", "com.b"});
  EXPECT_EQ(MivoData::getInstance()->getTouFa(), 3);
  EXPECT_EQ(MivoData::getInstance()->getAppList(), (std::vector<std::string>{"com.a", "com.b"}));

  // The instance is fetched anew after this call instead of through a pointer kept from before,
  // because the reset replaces the object.
  forgetProcessSingletons();
  EXPECT_EQ(MivoData::getInstance()->getTouFa(), 9);
  EXPECT_TRUE(MivoData::getInstance()->getAppList().empty());
}

// A separator ends the piece before it, and text left after the last separator forms one more
// piece only if it is not empty. So "a,b," gives two pieces, "," gives the single empty piece
// before the comma, and "" gives none.
TEST(GetStringVectorTest, SplitsLeftToRightKeepingInnerButNotTrailingEmptyPieces) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* separator;
    V expected;
  };
  // The "<br/>" rows show that a separator of several characters must match in full: "a<br/b"
  // holds only its first four characters and stays whole, while two in a row yield an empty piece
  // between b and c.
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}},
      {"a,b,", ",", {"a", "b"}},
      {"com.one,com.two,", ",", {"com.one", "com.two"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a", ",", {"", "a"}},
      {",", ",", {""}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"a<br/>b<br/><br/>c", "<br/>", {"a", "b", "", "c"}},
      {"a<br/b", "<br/>", {"a<br/b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MivoData::getStringVector(c.text, c.separator), c.expected)
        << '"' << c.text << "\" split at \"" << c.separator << '"';
  }
}

TEST(GetStringVectorTest, AnEmptySeparatorKeepsTheTextWholeInsteadOfLoopingForever) {
  // The capture has to exist before the calls, since it counts the messages they log.
  engine::LogCapture log;
  EXPECT_EQ(MivoData::getStringVector("a,b", ""), (std::vector<std::string>{"a,b"}));
  EXPECT_TRUE(MivoData::getStringVector("", "").empty());
  // Two calls, two messages: the empty separator is reported even when the text is empty too and
  // the result has no pieces.
  EXPECT_EQ(log.count("empty separator"), 2);
}

}  // namespace
