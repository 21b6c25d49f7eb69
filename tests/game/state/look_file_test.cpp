// SPDX-License-Identifier: MIT
#include "game/state/look_file.h"

#include <gtest/gtest.h>

#include <string>

#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// Checks that a look survives being written as text and read back, and that damaged text is
// refused with a reason. lookText() serializes the current game state and can replace one
// fragment, so a test sets up its state first and then asks for the text. parseLook() turns the
// text into a record without touching the game state, and applyLook() copies that record into it.
// Dropping the singletons after a test returns the state to its defaults, which the fragments in
// the broken cases rely on.
class LookFileTest : public ::testing::Test {
 protected:
  void TearDown() override { forgetProcessSingletons(); }
  MivoData* data = MivoData::getInstance();
};

// A well-formed look file with `edit` applied to its text (the first occurrence replaced).
std::string lookText(const std::string& from = {}, const std::string& to = {}) {
  // The choices come from the live state, so a fragment such as "YanJing":12 is found only while
  // that property still has its default of 12.
  LookRecord look = lookOf(*MivoData::getInstance());
  look.face = true;
  look.paint = {"meimao", "kouhong"};
  std::string text = serializeLook(look);
  // An empty `from` means no edit, and the text is returned as serialized.
  if (!from.empty()) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // The guard matters because std::string::replace throws when its position is npos. The failed
    // expectation above has already reported the fragment.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(LookFileTest, EveryChoiceFaceAndPaintComeBackAsWritten) {
  data->setYanJing(3);
  data->setLianYiQun(2);
  // The dress chosen above goes with no top and no bottom, because the parser refuses a dress worn
  // with a top.
  data->setShangYi(0);
  data->setXiaYi(0);
  data->setQinTi(5);
  data->setHuaTongWei(7);
  std::string why;
  const auto look = parseLook(lookText(), why);
  ASSERT_TRUE(look) << why;
  EXPECT_TRUE(look->face);
  EXPECT_EQ(look->paint, (std::vector<std::string>{"meimao", "kouhong"}));
  EXPECT_EQ(look->choices.size(), kLookChoices.size());

  // Starting from defaults shows that the values below come from the record and are not left over.
  // The old `data` pointer must be fetched again after the reset.
  forgetProcessSingletons();
  data = MivoData::getInstance();
  applyLook(*look, *data);
  EXPECT_EQ(data->getYanJing(), 3);
  EXPECT_EQ(data->getLianYiQun(), 2);
  EXPECT_EQ(data->getShangYi(), 0);
  EXPECT_EQ(data->getQinTi(), 5);
  EXPECT_EQ(data->getHuaTongWei(), 7);
  EXPECT_EQ(data->getTouFa(), 9);
}

TEST_F(LookFileTest, ABrokenFileGivesNothingAndSaysWhy) {
  // The edited rows start from valid text. Some values stay close to valid ones: 13 is one above
  // an accepted 12, and 11.5 lies within the range but is no integer. The 20000 spaces follow a
  // complete look, where JSON allows whitespace, so length is the reason left to refuse it.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", lookText().substr(0, 80)},
      {"not an object", "[1, 2]"},
      {"another format", lookText("encore-look", "encore-settings")},
      {"another version", lookText("\"version\":1", "\"version\":2")},
      {"choices not an object", lookText("\"choices\":{", "\"choices\":[{") + "]"},
      {"a choice out of range", lookText("\"YanJing\":12", "\"YanJing\":13")},
      {"a negative choice", lookText("\"TouShi\":0", "\"TouShi\":-1")},
      {"a choice as text", lookText("\"YanJing\":12", "\"YanJing\":\"12\"")},
      {"a choice as a fraction", lookText("\"YanJing\":12", "\"YanJing\":11.5")},
      {"a choice missing", lookText("\"YanJing\":12,", "")},
      {"a choice twice", lookText("\"YanJing\":12,", "\"YanJing\":12,\"YanJing\":11,")},
      {"an unknown choice", lookText("\"YanJing\":12,", "\"YanJing\":12,\"Wings\":1,")},
      {"a dress with a top", lookText("\"LianYiQun\":0", "\"LianYiQun\":2")},
      {"no top and no bottom without a dress",
       lookText("\"ShangYi\":1,\"XiaYi\":1", "\"ShangYi\":0,\"XiaYi\":0")},
      {"face not a flag", lookText("\"face\":true", "\"face\":1")},
      {"face missing", lookText("\"face\":true,", "")},
      {"an unknown painted part", lookText("\"meimao\"", "\"../settings\"")},
      {"a painted part twice", lookText("\"kouhong\"", "\"meimao\"")},
      {"paint not a list", lookText("[\"meimao\",\"kouhong\"]", "\"meimao\"")},
      {"an unknown member", lookText("\"face\"", "\"extra\":0,\"face\"")},
      {"a member twice", lookText("\"face\":true", "\"face\":true,\"face\":false")},
      {"deeply nested", std::string(100000, '[')},
      {"far too long", lookText() + std::string(20000, ' ')},
  };
  for (const auto& c : cases) {
    // A fresh string for each row keeps the reason given for one row from satisfying the check of
    // the next.
    std::string why;
    EXPECT_FALSE(parseLook(c.text, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

}  // namespace
