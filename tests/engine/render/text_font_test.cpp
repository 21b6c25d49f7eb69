// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "engine/base/log.h"
#include "engine/render/text.h"

namespace engine {
namespace {

RenderedText draw(const std::string& text, const std::string& font = "", float size = 30,
                  float wrapWidth = 0, TextAlignment alignment = TextAlignment::Left) {
  TextStyle style;
  style.font = font;
  style.size = size;
  style.wrapWidth = wrapWidth;
  style.alignment = alignment;
  return renderText(text, style);
}

int widthOf(const std::string& text, const std::string& font = "") {
  return draw(text, font).width;
}

// The line skip of the font at the size draw() uses.
int skipOf(const std::string& font = "", float size = 30) {
  TextStyle style;
  style.font = font;
  style.size = size;
  return int(lineHeight(style));
}

// The alpha of column x, row y counted from the top of the whole text.
int alphaAt(const RenderedText& text, int x, int y) {
  const Image& strip = text.strips.at(size_t(y / RenderedText::kStripRows));
  return strip.getPixel(x, y % RenderedText::kStripRows).a;
}

struct Ink {
  int left = -1;  // first and last columns with ink, -1 when there is none
  int right = -1;
};

Ink inkIn(const RenderedText& text, int firstRow, int endRow) {
  Ink ink;
  for (int y = firstRow; y < endRow; ++y)
    for (int x = 0; x < text.width; ++x) {
      if (alphaAt(text, x, y) == 0) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
    }
  return ink;
}

// Text without a font of its own is drawn in the bold face of the art; characters that face
// lacks are drawn in a face that has them, character by character, so text never shows empty
// boxes and Latin letters beside Chinese ones keep the art's face.
TEST(TextFontTest, LatinTextUsesTheDefaultFaceAndCjkCharactersTheFallback) {
  for (const std::string text : {"Hair Salon Stars", "Ballet Dreams!", "Café 2"}) {
    const RenderedText plain = draw(text, "");
    const RenderedText bold = draw(text, defaultFontPath());
    EXPECT_EQ(plain.width, bold.width) << text;
    EXPECT_EQ(plain.height, bold.height) << text;
    EXPECT_NE(plain.width, widthOf(text, fallbackFontPath())) << text;
  }
  const RenderedText plain = draw("明星沙龙", "");
  const RenderedText cjk = draw("明星沙龙", fallbackFontPath());
  EXPECT_GT(plain.width, 0);
  EXPECT_EQ(plain.width, cjk.width);
  EXPECT_EQ(plain.height, cjk.height);
  EXPECT_EQ(plain.strips.at(0).encodePNG(), cjk.strips.at(0).encodePNG());

  // "Star " in the art's face, then the Chinese name in the fallback, on lines tall enough for
  // both faces.
  const RenderedText mixed = draw("Star 沙龙", "");
  EXPECT_NEAR(mixed.width, widthOf("Star ") + widthOf("沙龙"), 3);
  EXPECT_NE(mixed.width, widthOf("Star 沙龙", fallbackFontPath()));
  EXPECT_EQ(mixed.height, std::max(skipOf(), skipOf(fallbackFontPath())));
}

// Glyphs are white; the picture is their coverage as straight alpha, anti-aliased, and each
// line's ink lies within its own line skip.
TEST(TextFontTest, GlyphsAreWhiteCoverageWithinTheirLines) {
  const RenderedText text = draw("Hg\nHg");
  const int skip = skipOf();
  ASSERT_EQ(text.height, 2 * skip);
  bool partial = false;
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x) {
      const Color4B pixel = text.strips[0].getPixel(x, y);
      if (pixel.a == 0) continue;
      EXPECT_EQ(pixel.r + pixel.g + pixel.b, 3 * 255);
      partial = partial || pixel.a < 255;
    }
  EXPECT_TRUE(partial);
  const Ink first = inkIn(text, 0, skip);
  const Ink second = inkIn(text, skip, 2 * skip);
  EXPECT_EQ(first.left, second.left);
  EXPECT_EQ(first.right, second.right);
  EXPECT_EQ(alphaAt(text, first.left, 0), 0);  // the ascent leaves room above the H
}

// Wrapped lines, counted by the height in line skips, with the wrap width given as the width of
// a sample in the same font (so the cases hold at any hinting).
TEST(TextFontTest, WrapsWordsWithinTheWidthAndBreaksOnlyWhatMust) {
  struct Case {
    const char* text;
    const char* fits;  // the wrap width is this sample's width; empty: no wrapping
    int lines;
    const char* widest;  // when set, the output is exactly this sample's width
  } cases[] = {
      {"one two three", "", 1, "one two three"},
      {"one\ntwo\n\nthree", "", 4, nullptr},
      {"one two three", "one two three", 1, "one two three"},
      {"one two three", "one two", 2, "one two"},
      {"one two three", "three", 3, "three"},
      {"one     one", "one", 2, "one"},  // the spaces at the break are gone
      {"one two\nthree", "one two three", 2, "one two"},
      {"abcdefghijkl", "abcdef", 2, nullptr},  // one word too long: broken between letters
      {"abcdefghijkl", "i", 12, nullptr},      // a line narrower than any letter: one each
      {"明星沙龙明星沙龙明星", "明星沙龙", 3, "明星沙龙"},
      {"Star 明星沙龙明星沙龙", "明星沙龙", 3, "明星沙龙"},
  };
  for (const Case& c : cases) {
    const std::string font = std::string(c.text).find("明") != std::string::npos
                                 ? fallbackFontPath()
                                 : defaultFontPath();
    const int wrap = *c.fits ? widthOf(c.fits, font) : 0;
    const RenderedText text = draw(c.text, "", 30, float(wrap));
    EXPECT_EQ(text.height, c.lines * skipOf(font)) << c.text;
    if (std::string(c.fits).size() > 1) {
      EXPECT_LE(text.width, std::max(wrap, widthOf("i"))) << c.text;
    }
    if (c.widest) {
      EXPECT_EQ(text.width, widthOf(c.widest, font)) << c.text;
    }
  }
}

// Each line sits within the widest one as the style aligns it.
TEST(TextFontTest, AlignmentPlacesAShortLineWithinTheWidest) {
  const int skip = skipOf();
  for (TextAlignment alignment :
       {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
    const RenderedText text = draw("a much wider line\nshort", "", 30, 0, alignment);
    const Ink wide = inkIn(text, 0, skip);
    const Ink shortLine = inkIn(text, skip, 2 * skip);
    const int before = shortLine.left - wide.left;
    const int after = wide.right - shortLine.right;
    ASSERT_GT(before + after, 100);
    const int off = alignment == TextAlignment::Left    ? before
                    : alignment == TextAlignment::Right ? after
                                                        : std::abs(before - after);
    EXPECT_LE(off, 3) << int(alignment);
  }
}

TEST(TextFontTest, KerningPullsPairsTogether) {
  EXPECT_LT(widthOf("AVAVAVAVAV"), widthOf("AAAAA") + widthOf("VVVVV") - 10);
}

// A font that cannot be opened is reported once and the default font draws instead.
TEST(TextFontTest, UnusableFontFilesFallBackToTheDefaultWithOneLogLine) {
  const std::string garbage = testing::TempDir() + "encore_not_a_font.ttf";
  std::ofstream(garbage, std::ios::binary) << "OTTO this is no font at all";
  const std::string empty = testing::TempDir() + "encore_empty_font.ttf";
  std::ofstream(empty, std::ios::binary).flush();
  const RenderedText expected = draw("Fallback", "");
  for (const std::string& font : {std::string("/no/such/dir/font.ttf"), garbage, empty}) {
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
      const RenderedText text = draw("Fallback", font);
      EXPECT_EQ(text.width, expected.width) << font;
      EXPECT_EQ(text.strips.at(0).encodePNG(), expected.strips.at(0).encodePNG()) << font;
    }
    EXPECT_EQ(log.count("cannot open font " + font), 1) << font;
    EXPECT_EQ(log.lines().size(), 1u) << font;
  }
  std::remove(garbage.c_str());
  std::remove(empty.c_str());
}

// A text taller than a strip is cut into full strips and a rest, all as wide as the text, the
// last line in the last one.
TEST(TextFontTest, TallTextIsCutIntoStrips) {
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "line\n";
  const RenderedText text = draw(lines + "LAST");
  ASSERT_EQ(text.height, 81 * skipOf());
  ASSERT_GT(text.height, RenderedText::kStripRows);
  ASSERT_EQ(text.strips.size(), size_t((text.height - 1) / RenderedText::kStripRows + 1));
  int rows = 0;
  for (const Image& strip : text.strips) {
    EXPECT_EQ(strip.getWidth(), text.width);
    rows += strip.getHeight();
  }
  EXPECT_EQ(rows, text.height);
  EXPECT_EQ(text.strips[0].getHeight(), RenderedText::kStripRows);
  const Ink last = inkIn(text, text.height - skipOf(), text.height);
  EXPECT_GE(last.left, 0);
  const Ink boundary = inkIn(text, RenderedText::kStripRows - 40, RenderedText::kStripRows + 40);
  EXPECT_GE(boundary.left, 0);  // lines go on across the cut
}

// Redrawn text comes from cached glyphs, also after the cache has started over for a text with
// more large glyphs than it keeps.
TEST(TextFontTest, CachedGlyphsDrawTheSamePixels) {
  const RenderedText first = draw("Salon 明星", "", 400);
  std::string many;
  for (char32_t point = 0x4E00; point < 0x4E00 + 160; ++point) {
    many += char(0xE0 | (point >> 12));
    many += char(0x80 | ((point >> 6) & 0x3F));
    many += char(0x80 | (point & 0x3F));
  }
  LogCapture log;
  EXPECT_TRUE(draw(many, "", 400).strips.empty());  // too wide, but every glyph was measured
  for (int i = 0; i < 2; ++i) {
    const RenderedText again = draw("Salon 明星", "", 400);
    ASSERT_EQ(again.width, first.width);
    ASSERT_EQ(again.height, first.height);
    EXPECT_EQ(again.strips.at(0).encodePNG(), first.strips.at(0).encodePNG());
  }
}

// Input no label should meet still draws something sane or nothing, never crashes.
TEST(TextFontTest, BadInputIsDrawnSafelyOrNotAtAll) {
  EXPECT_TRUE(draw("").strips.empty());
  EXPECT_TRUE(draw("  \n \t\r\n").strips.empty());
  EXPECT_TRUE(draw("   ", "", 30, 100).strips.empty());

  for (float size : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_LE(draw("Ab", "", size, 40).width, 40) << size;
  }
  for (float size : {1e9f, std::numeric_limits<float>::infinity()}) {
    const RenderedText text = draw("Ab", "", size, 40);  // one letter a line, at the largest size
    EXPECT_EQ(text.height, 2 * skipOf("", 512));
    EXPECT_LE(text.width, 512) << size;
  }

  // A sequence cut short at the end is one replacement character.
  EXPECT_EQ(widthOf("xy\xC3"), widthOf("xy\uFFFD"));
  EXPECT_GT(widthOf("\xFF\xFE\x80\xE6\x98"), 0);

  LogCapture log;
  EXPECT_TRUE(draw(std::string(40, 'W'), "", 512).strips.empty());
  EXPECT_EQ(log.count("too large to draw"), 1);
}

}  // namespace
}  // namespace engine
