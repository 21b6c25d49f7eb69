// SPDX-License-Identifier: MIT
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

// Checks label layout through measured sizes and drawing through the pixels of rendered frames.
// The layout tests set a string, a wrap width and sometimes a height, then compare the content
// size, which is the box, with the text size, which is what the lines occupy. The drawing tests
// add the label to the fixture's scene before calling step(), then scan the returned image for lit
// pixels. Log captures show whether a long text or an unreadable font was reported.
class LabelTest : public testing::SceneRenderTest {};

TEST_F(LabelTest, WrappedHeightGrowsWithTheText) {
  struct Case {
    const char* name;
    std::string shortText, longText;
  } cases[] = {
      {"Latin", "Privacy",
       std::string(40, 'a') + " " + std::string(12, 'b') +
           " privacy policy words that keep going past one line"},
      {"Chinese", "隐私政策", "隐私政策隐私政策隐私政策隐私政策隐私政策隐私政策隐私政策隐私政策"},
      {"line feeds", "one", "one\ntwo\nthree"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* label = Label::create("", "", 24);
    label->setDimensions(160, 0);
    // With a wrap width but no text, the box keeps no height at all, not even that of one empty
    // line.
    EXPECT_EQ(label->getContentSize().height, 0);
    label->setString(c.shortText);
    float oneLine = label->getContentSize().height;
    EXPECT_GT(oneLine, 20);
    EXPECT_EQ(label->getContentSize().width, 160);
    label->setString(c.longText);
    float wrapped = label->getContentSize().height;
    // The shortest long text has three lines, so 2.5 leaves room for line spacing that does not
    // grow in exact proportion. The 40 letters without a space in the Latin case must also be
    // broken to stay within 160.
    EXPECT_GE(wrapped, 2.5f * oneLine);
    EXPECT_LE(label->getTextSize().width, 160);

    // A fixed height (the policy popup adds 50 under the text) does not re-lay the text.
    label->setDimensions(160, wrapped + 50);
    EXPECT_EQ(label->getContentSize().height, wrapped + 50);
    EXPECT_EQ(label->getTextSize().height, wrapped);
  }
}

TEST_F(LabelTest, UnwrappedLabelIsAsWideAsItsText) {
  Label* label = Label::create("Encore", "", 30);
  EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
  float width = label->getContentSize().width;
  EXPECT_GT(width, 60);
  label->setString("Encore Encore");
  // Two words and the space between them come to more than twice one word.
  EXPECT_GT(label->getContentSize().width, 2 * width);
}

TEST_F(LabelTest, DrawsGlyphsInTheTextColourAtTheTopOfItsBox) {
  Label* label = Label::create("HHHH", "", 40);
  label->setTextColor({255, 200, 0, 255});
  label->setDimensions(180, 120);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(10, 20);
  scene->addChild(label);
  Image frame = step();
  int top = 0, bottom = 0;
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      Color4B p = frame.getPixel(x, row);
      if (p.r == 0) continue;
      // Image rows count down from the top while scene y counts up, so the row is flipped. The box
      // from y 20 to 140 therefore gives values of 21 to 140.
      float y = float(kHeight - row);
      ASSERT_TRUE(x >= 10 && x < 190 && y > 20 && y <= 140) << x << ", " << y;
      EXPECT_EQ(p.b, 0);
      (y > 100 ? top : bottom)++;
    }
  }
  EXPECT_GT(top, 100);
  EXPECT_EQ(bottom, 0);
}

TEST_F(LabelTest, AlignmentPlacesEachLineInsideTheWrapWidth) {
  // The box spans columns 10..189; a glyph's side bearing keeps its ink a few pixels inside.
  struct Case {
    const char* name;
    TextAlignment alignment;
    double (*measure)(int left, int right);  // the lit columns' edge or middle
    double expected;
  } cases[] = {
      {"left", TextAlignment::Left, [](int left, int) { return double(left); }, 10},
      {"right", TextAlignment::Right, [](int, int right) { return double(right); }, 189},
      {"centred", TextAlignment::Center, [](int l, int r) { return (l + r) / 2.0; }, 99.5},
  };
  Label* label = Label::create("HH", "", 40);
  label->setDimensions(180, 0);
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(10, 20);
  scene->addChild(label);
  int width = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    label->setAlignment(c.alignment);
    Image frame = step();
    int left = kWidth, right = -1;
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) {
        // Skipping faint pixels keeps the softened glyph edges from shifting the measured columns.
        if (frame.getPixel(x, row).r < 128) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    // With nothing lit, left stays at kWidth and right at -1, so a blank frame fails here instead
    // of passing as a position.
    ASSERT_GE(right, left);
    if (width == 0) width = right - left;
    EXPECT_NEAR(right - left, width, 1);  // the same glyphs, only moved
    EXPECT_NEAR(c.measure(left, right), c.expected, 6);
  }
}

TEST_F(LabelTest, TextTallerThanAnyPictureIsStillMeasuredAndDrawn) {
  // A long policy text: 400 lines are far taller than the largest texture.
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i) + "\n";
  text += "LAST";
  Label* label = Label::create("", "", 24);
  label->setDimensions(180, 0);
  LogCapture log;
  label->setString(text);
  EXPECT_TRUE(log.lines().empty());
  // The height must exceed the limit of one image, or the text would fit a single strip and the
  // test would prove nothing about several.
  EXPECT_GT(label->getContentSize().height, float(Image::kMaxSide));
  label->setAnchorPoint(Vec2(0, 0));
  label->setPosition(0, 0);  // the last lines (in the last strip) are on screen
  label->setTextColor({0, 255, 0, 255});
  scene->addChild(label);
  Image frame = step();
  int lit = 0;
  for (int row = 0; row < kHeight; ++row)
    for (int x = 0; x < kWidth; ++x) lit += frame.getPixel(x, row).g > 128;
  EXPECT_GT(lit, 100);
}

TEST_F(LabelTest, UnreadableFontFallsBackToTheDefaultWithOneLogLine) {
  LogCapture log;
  Label* label = Label::create("fallback", "/no/such/font.ttf", 20);
  EXPECT_GT(label->getContentSize().width, 0);
  EXPECT_EQ(log.count("/no/such/font.ttf"), 1);
  Label::create("again", "/no/such/font.ttf", 20);
  // The second label asks for the same unreadable font, and the total stays at one line because
  // the failure is reported once per path, not per label.
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
