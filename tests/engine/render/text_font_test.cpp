#include <gtest/gtest.h>

#include <string>

#include "engine/render/text.h"

namespace engine {
namespace {

struct Drawn {
  int width;
  int height;
};

Drawn draw(const std::string& text, const std::string& font) {
  TextStyle style;
  style.font = font;
  style.size = 30;
  const RenderedText rendered = renderText(text, style);
  return {rendered.width, rendered.height};
}

// Text without a font of its own is drawn in the bold face of the art; a text with characters
// that face lacks is drawn whole in the CJK fallback, so it never shows empty boxes.
TEST(TextFontTest, LatinTextUsesTheDefaultFaceAndCjkTextTheFallback) {
  for (const std::string text : {"Hair Salon Stars", "Ballet Dreams!", "Café 2"}) {
    const Drawn plain = draw(text, "");
    const Drawn bold = draw(text, defaultFontPath());
    EXPECT_EQ(plain.width, bold.width) << text;
    EXPECT_EQ(plain.height, bold.height) << text;
    EXPECT_NE(plain.width, draw(text, fallbackFontPath()).width) << text;
  }
  for (const std::string text : {"明星沙龙", "Star 沙龙"}) {
    const Drawn plain = draw(text, "");
    const Drawn cjk = draw(text, fallbackFontPath());
    EXPECT_GT(plain.width, 0) << text;
    EXPECT_EQ(plain.width, cjk.width) << text;
    EXPECT_EQ(plain.height, cjk.height) << text;
  }
}

}  // namespace
}  // namespace engine
