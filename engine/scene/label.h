// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/render/text.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

// A line or block of UTF-8 text. With a wrap width the text breaks into lines that fit; the
// content size is (wrap width or the text's width) x (the given height, or the text's height
// when the height is 0), so reading the content size after setString gives the rendered
// height. The text sits at the top of its box, aligned left, centred or right.
class Label : public Node {
 public:
  // `font` is a font file; empty, unknown or unreadable means the default font (with a CJK
  // fallback; see defaultFontPath).
  static Label* create(const std::string& text, const std::string& font, float size);
  // A system font name (ignored: the default font is the only one).
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                     float size);

  bool initWithText(const std::string& text, const std::string& font, float size);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontFile(const std::string& font);
  const std::string& getFontFile() const { return style_.font; }
  void setFontSize(float size);
  float getFontSize() const { return style_.size; }
  // The colour of the glyphs; the node colour and opacity tint it further.
  void setTextColor(const Color4B& color) { textColor_ = color; }
  const Color4B& getTextColor() const { return textColor_; }
  void setAlignment(TextAlignment alignment);
  TextAlignment getAlignment() const { return style_.alignment; }
  // The text box: width 0 = no wrapping, height 0 = the height follows the text.
  void setDimensions(float width, float height);
  // Draws the text over a ring of copies in `color`, `width` points out (0: no outline), the way
  // the art outlines white text in ink.
  void setOutline(const Color3B& color, float width);
  float getOutlineWidth() const { return outlineWidth_; }
  Size getDimensions() const { return dimensions_; }
  // The size of the rendered text alone.
  Size getTextSize() const { return textSize_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  void render();
  void fitContentSize();

  std::string text_;
  TextStyle style_;
  Size dimensions_;
  Color3B outlineColor_;
  float outlineWidth_ = 0;
  Color4B textColor_{255, 255, 255, 255};
  std::vector<RefPtr<Texture2D>> strips_;  // the text, top strip first
  Size textSize_;
};

}  // namespace engine
