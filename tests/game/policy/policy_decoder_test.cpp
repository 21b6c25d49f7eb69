// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "game/policy/policy_manager.h"
#include "game/state/process_singletons.h"

namespace {

// The stripping rules applied literally, one erase at a time (quadratic, but obviously right).
std::string naiveQu(std::string line) {
  // Each pass erases from the first '<' to the next '>' behind it, then searches from the start
  // again because the erase moved the rest. When either is missing, close is npos and the loop
  // ends, leaving an unclosed '<' in the text.
  for (;;) {
    size_t open = line.find('<');
    size_t close = open == std::string::npos ? open : line.find('>', open);
    if (close == std::string::npos) break;
    line.erase(open, close - open + 1);
  }
  // Entities go after the tags, and the order shows in the result: "&<;>" loses "<;>" first and
  // ends as "&", whereas taking the entity first would give " >". An entity becomes one space
  // whatever it names.
  for (;;) {
    size_t open = line.find('&');
    size_t close = open == std::string::npos ? open : line.find(';', open);
    if (close == std::string::npos) break;
    line.replace(open, close - open + 1, " ");
  }
  return line;
}

class PolicyDecoder : public ::testing::Test {
 protected:
  // The manager and its text live for the whole process, so they are dropped here to keep one
  // test's text out of the next.
  void TearDown() override { forgetProcessSingletons(); }
  std::string decoded(const std::string& html) {
    YinSiZhengCeManager::getInstance()->decodeNeiRong(html);
    return YinSiZhengCeManager::getInstance()->getYinSiNeiRong();
  }
};

TEST_F(PolicyDecoder, DecodesHtmlIntoLines) {
  // Each line of the result ends in a newline, so empty input still gives one. Two closing
  // paragraph tags give two empty lines, not three, as nothing follows the last.
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>One</p><p>Two<br/>Three</p>", "One\nTwo\nThree\n"},
      {"<p>a &amp; b</p>", "a   b\n"},
      {"1 > 0 <b>bold</b> end", "1 > 0 bold end\n"},
      {"no separators at all", "no separators at all\n"},
      {"", "\n"},
      {"</p></p>", "\n\n"},
      {"\xe9\x9a\x90\xe7\xa7\x81<br/>\xe6\x94\xbf\xe7\xad\x96",
       "\xe9\x9a\x90\xe7\xa7\x81\n\xe6\x94\xbf\xe7\xad\x96\n"},
      {"<<<< unclosed & no end", "<<<< unclosed & no end\n"},
      {"a<b;c>d&e>f;g", "ad g\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(decoded(c.html), c.text) << c.html;
}

TEST_F(PolicyDecoder, SplitKeepsEmptyPiecesAndWholeText) {
  using V = std::vector<std::string>;
  // A separator in the middle keeps the empty piece beside it, while one at the very end adds no
  // piece. The result holds at least one piece, even for empty text.
  EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("a</p></p>b", "</p>"), (V{"a", "", "b"}));
  EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("a</p>", "</p>"), (V{"a"}));
  EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("", "</p>"), (V{""}));
  EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("</p>", "</p>"), (V{""}));
}

TEST_F(PolicyDecoder, LinearStripMatchesTheLiteralRules) {
  // The fixed seed repeats the same lines on each run, so a mismatch can be reproduced.
  engine::Random random(7);
  // Four of the six characters are markup, which makes nested, reversed and unclosed pairs
  // frequent. The indices 0 to 5 leave out the terminating zero of the array.
  const char alphabet[] = "<>&;a ";
  for (int round = 0; round < 3000; ++round) {
    std::string line(random.rangeInt(0, 24), ' ');
    for (char& ch : line) ch = alphabet[random.rangeInt(0, 5)];
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQu(line), naiveQu(line)) << line;
  }
}

TEST_F(PolicyDecoder, ResponsesFillTheTextOrLeaveItEmpty) {
  auto* manager = YinSiZhengCeManager::getInstance();
  engine::LogCapture log;
  struct Case {
    bool ok;
    const char* tag;
    const char* body;
    const char* text;
  } cases[] = {
      {false, "http_yinsizhengce", "", ""},
      {true, "http_other", R"({"data":{"p_content":"x"}})", ""},
      {true, "http_yinsizhengce", "not json", ""},
      {true, "http_yinsizhengce", R"({"data":{"p_content":7}})", ""},
      {true, "http_yinsizhengce", R"({"data":"p_content"})", ""},
      {true, "http_yinsizhengce", R"([1,2])", ""},
      {true, "http_yinsizhengce", R"({"data":{"p_content":"<p>Hi</p>"}})", "Hi\n"},
  };
  for (const auto& c : cases) {
    // Text left by an earlier case would hide a failure, so it is emptied first. The in-flight
    // flag is set so that clearing it is tested for failed, foreign and malformed answers as well
    // as for the good one.
    manager->setYinSiNeiRong("");
    manager->setRequestInFlight(true);
    manager->onResponse(c.ok, c.tag, c.body, "timeout");
    EXPECT_FALSE(manager->isRequestInFlight());
    EXPECT_EQ(manager->getYinSiNeiRong(), c.text) << c.body;
  }
  EXPECT_EQ(log.count("http fail: timeout"), 1);
  EXPECT_EQ(log.count("http yinsizhengce neirong:<p>Hi</p>"), 1);
}

TEST_F(PolicyDecoder, DeeplyNestedAnswersAreRefusedWithoutExhaustingTheStack) {
  auto* manager = YinSiZhengCeManager::getInstance();
  engine::LogCapture log;
  // 4 << 20 is 4,194,304 opening brackets, enough to overflow the stack of a parser that recurses
  // once per level without a limit.
  manager->onResponse(true, YinSiZhengCeManager::kRequestTag, std::string(4 << 20, '['), "");
  EXPECT_EQ(manager->getYinSiNeiRong(), "");
  EXPECT_EQ(log.count("http fail: policy response without data.p_content"), 1);
}

TEST_F(PolicyDecoder, PathologicalMarkupStaysLinear) {
  // 200,000 unclosed openers and nested entities: a quadratic strip would take minutes.
  std::string html(200000, '<');
  html += std::string(100000, '&') + "x;" + std::string(50000, ';');
  std::string text = decoded(html);
  // The 200,000 '<' have no '>' and stay. Everything from the first '&' to the first ';' becomes
  // one space, the other 50,000 ';' stay, and the line's newline is the last 1: 250,002 in all.
  EXPECT_EQ(text.size(), 200000u + 1u + 50000u + 1u);
}

}  // namespace
