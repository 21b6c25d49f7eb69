// SPDX-License-Identifier: MIT
#include "engine/scene/label.h"

#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

// Text is rasterised when it changes, not when it is drawn. A change of string, font, size,
// alignment or wrap width passes through render(), which rebuilds the strip textures and then fits
// the content size to them. draw() stacks those strips inside the box and applies colour, opacity
// and outline there, so changing any of these needs no new render.
Label* Label::create(const std::string& text, const std::string& font, float size) {
  return createAutoreleased<Label>([&](Label& l) { return l.initWithText(text, font, size); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string&, float size) {
  return create(text, "", size);
}

bool Label::initWithText(const std::string& text, const std::string& font, float size) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  text_ = text;
  style_.font = font;
  // Zero or negative becomes 1 here, while setFontSize() ignores such a value and keeps the old
  // size.
  style_.size = size > 0 ? size : 1;
  render();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  render();
}

void Label::setFontFile(const std::string& font) {
  if (font == style_.font) return;
  style_.font = font;
  render();
}

void Label::setFontSize(float size) {
  if (size <= 0 || size == style_.size) return;
  style_.size = size;
  render();
}

void Label::setAlignment(TextAlignment alignment) {
  if (alignment == style_.alignment) return;
  style_.alignment = alignment;
  render();
}

void Label::setDimensions(float width, float height) {
  width = std::max(0.0f, width);
  height = std::max(0.0f, height);
  // Must be compared before dimensions_ is overwritten. Going from 200 x 0 to 200 x 50 keeps the
  // strips and only refits the box.
  bool rewrap = width != dimensions_.width;
  dimensions_ = {width, height};
  style_.wrapWidth = width;
  if (rewrap) {
    render();
  } else {
    fitContentSize();  // a new height alone does not change the lines
  }
}

void Label::setOutline(const Color3B& color, float width) {
  outlineColor_ = color;
  outlineWidth_ = std::max(0.0f, width);
}

void Label::render() {
  RenderedText rendered = renderText(text_, style_);
  strips_.clear();
  for (const Image& strip : rendered.strips) {
    strips_.push_back(RefPtr<Texture2D>(Texture2D::createWithImage(strip)));
  }
  textSize_ = {float(rendered.width), float(rendered.height)};
  fitContentSize();
}

void Label::fitContentSize() {
  // Each axis is chosen on its own: text of 120 x 40 with dimensions 200 x 0 gives a content size
  // of 200 x 40.
  Size text = getTextSize();
  setContentSize({dimensions_.width > 0 ? dimensions_.width : text.width,
                  dimensions_.height > 0 ? dimensions_.height : text.height});
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                 const Color3B& color) {
  if (strips_.empty()) return;
  Size box = getContentSize();
  float x = 0;
  // In a box 200 wide, text 120 wide starts at 40 when centred and at 80 when right-aligned; left
  // keeps 0.
  if (style_.alignment == TextAlignment::Center) x = (box.width - textSize_.width) / 2;
  if (style_.alignment == TextAlignment::Right) x = box.width - textSize_.width;
  // The products are computed as int, so they cannot overflow before the division: 128 * 128 / 255
  // gives 64.
  Color4B tint{uint8_t(textColor_.r * color.r / 255), uint8_t(textColor_.g * color.g / 255),
               uint8_t(textColor_.b * color.b / 255), uint8_t(textColor_.a * opacity / 255)};
  auto drawAt = [&](Vec2 offset, const Color4B& colour) {
    // y grows upwards, so each strip is placed by its bottom edge: in a box 50 high, strips of 30
    // and 10 land at y 20 and 10.
    float top = box.height;  // the text hangs from the top of its box
    for (const RefPtr<Texture2D>& strip : strips_) {
      Size size = strip->getContentSize();
      renderer.drawTexture(
          strip.get(), nodeToWorld,
          Rect(x + offset.x, top - size.height + offset.y, size.width, size.height), colour,
          BlendMode::Normal);
      top -= size.height;
    }
  };
  if (outlineWidth_ > 0) {
    // The ring takes the text's final alpha, so both fade together, but the node colour does not
    // tint it.
    const Color4B ring{outlineColor_.r, outlineColor_.g, outlineColor_.b, tint.a};
    constexpr int kCopies = 12;
    // Copies sit 30 degrees apart, e.g. i = 3 shifts straight up by the outline width. They go
    // first so that the text covers their middle.
    for (int i = 0; i < kCopies; ++i) {
      const float angle = 6.2831853f * float(i) / kCopies;
      drawAt({outlineWidth_ * std::cos(angle), outlineWidth_ * std::sin(angle)}, ring);
    }
  }
  drawAt({0, 0}, tint);
}

}  // namespace engine
