// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/text.h"

namespace engine {
namespace {

RenderedText draw(const std::string& text, float size = 30) {
  TextStyle style;
  style.size = size;
  return renderText(text, style);
}

std::vector<uint8_t> pngOf(const std::string& text) {
  const RenderedText drawn = draw(text);
  return drawn.strips.empty() ? std::vector<uint8_t>{} : drawn.strips[0].encodePNG();
}

// Malformed bytes each become one U+FFFD and never take a following character with them.
TEST(TextShapingTest, Utf8IsDecodedStrictly) {
  struct Case {
    const char* bytes;
    std::u32string points;
  } cases[] = {
      {"Caf\xC3\xA9", U"Café"},
      {"\xE6\x98\x8E", U"明"},
      {"\xF0\x9F\x8E\xB8", U"\U0001F3B8"},
      {"a\xC3", U"a\uFFFD"},  // cut short at the end
      {"\xC3"
       "a",
       U"\uFFFDa"},  // cut short by a letter: the letter stays
      {"\xE6\x98"
       "ab",
       U"\uFFFDab"},                                      // one U+FFFD for the broken sequence
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xFF\xFE"
       "x",
       U"\uFFFD\uFFFDx"},
      {"\x80"
       "\xE6\x98\x8E",
       U"\uFFFD明"},  // a stray continuation before a whole one
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.points) << c.bytes;
}

// Arabic letters take their joined forms: a run of the same letter is narrower than the same
// letters drawn apart.
TEST(TextShapingTest, ArabicLettersJoin) {
  const int alone = draw("\u0628").width;  // beh
  const RenderedText joined = draw("\u0628\u0628\u0628");
  ASSERT_GT(alone, 0);
  EXPECT_LT(joined.width, 3 * alone - alone / 2);
  // A joined word is not the concatenation of its letters' isolated forms.
  EXPECT_NE(pngOf("\u0633\u0644\u0627\u0645"), pngOf("\u0633 \u0644 \u0627 \u0645"));
}

// Right-to-left text is drawn right to left: Hebrew reads from the right, and it comes out as
// the same letters forced left to right in the reverse order.
TEST(TextShapingTest, HebrewRunsRightToLeft) {
  EXPECT_EQ(pngOf("\u05D0\u05D1\u05D2"), pngOf("\u202D\u05D2\u05D1\u05D0\u202C"));
  EXPECT_NE(pngOf("\u05D0\u05D1\u05D2"), pngOf("\u202D\u05D0\u05D1\u05D2\u202C"));
  // Latin inside a Hebrew sentence keeps its own order.
  const RenderedText mixed = draw("\u05E9\u05DC\u05D5\u05DD Encore");
  EXPECT_GT(mixed.width, draw("Encore").width);
}

// A combining mark sits on its letter instead of taking a place of its own.
TEST(TextShapingTest, CombiningMarksArePlacedOnTheirLetter) {
  EXPECT_EQ(pngOf("Cafe\u0301"), pngOf("Caf\u00E9"));
  EXPECT_NEAR(draw("o\u0308").width, draw("o").width, 1);
}

// One name of each script the promotion lists may carry, drawn in a column, against the
// committed picture. Tolerance: alpha may differ by up to 24 on at most 1 % of the pixels, which
// absorbs a FreeType or HarfBuzz update's rounding but not a missing, unjoined or reordered
// glyph (each changes thousands of pixels' alpha by far more).
TEST(TextShapingTest, NamesOfEveryScriptMatchTheGoldenPicture) {
  TextStyle style;
  style.size = 32;
  style.alignment = TextAlignment::Center;
  const RenderedText drawn = renderText(
      "Star Salon\nCafé Crème · Ñandú\nЗвёздный салон\nصالون النجوم\nסלון הכוכבים\n明星沙龙",
      style);
  ASSERT_EQ(drawn.strips.size(), 1u);
  const Image& picture = drawn.strips[0];
  const std::string golden =
      std::string(ENCORE_SOURCE_DIR) + "/tests/engine/render/golden/names.png";
  if (std::getenv("ENCORE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(picture.saveToPNG(golden));
  }
  Image expected;
  ASSERT_TRUE(expected.initWithFile(golden)) << golden;
  ASSERT_EQ(picture.getWidth(), expected.getWidth());
  ASSERT_EQ(picture.getHeight(), expected.getHeight());
  int differing = 0;
  for (int y = 0; y < picture.getHeight(); ++y) {
    for (int x = 0; x < picture.getWidth(); ++x) {
      const int delta = std::abs(int(picture.getPixel(x, y).a) - int(expected.getPixel(x, y).a));
      differing += delta > 24 ? 1 : 0;
    }
  }
  EXPECT_LE(differing, picture.getWidth() * picture.getHeight() / 100);
}

}  // namespace
}  // namespace engine
