// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
  // A font file; empty or unreadable means the default font.
  std::string font;
  float size = 24;
  // Lines wrap at this width in points; 0 breaks lines only at line feeds.
  float wrapWidth = 0;
  TextAlignment alignment = TextAlignment::Left;
};

// The font of every label that names none: DejaVu Sans Bold (Debian's fonts-dejavu-core), the
// face of the text baked into the art, as fontconfig finds it. Characters a font lacks are
// drawn in the face fontconfig finds for them; text is ordered by FriBidi and shaped by
// HarfBuzz.
const std::string& defaultFontPath();
// The face fontconfig finds for Chinese characters, which DejaVu lacks: WenQuanYi Micro Hei
// (Debian's fonts-wqy-microhei).
const std::string& fallbackFontPath();

// Text drawn in white on transparent (straight alpha), one pixel a point, cut into strips of
// at most kStripRows rows (top strip first) so that a long text needs no over-tall texture.
struct RenderedText {
  static constexpr int kStripRows = 2048;
  int width = 0;
  int height = 0;
  std::vector<Image> strips;
};

// Renders UTF-8 text; labels tint it with their colour when drawing. Empty text gives no
// strips.
RenderedText renderText(const std::string& text, const TextStyle& style);

// Starts fontconfig and finds the default faces on a thread of its own, so that the first label
// of a run does not wait for it (a few milliseconds); optional, the lookups happen on first use.
void prefetchFonts();

// Decodes UTF-8 strictly: each broken or overlong sequence, surrogate or byte that starts none
// becomes one U+FFFD, and the bytes after it are read afresh.
std::u32string decodeUtf8(const std::string& text);

// The height of one line of text in the style's font.
float lineHeight(const TextStyle& style);

}  // namespace engine
