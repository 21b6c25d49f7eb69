// SPDX-License-Identifier: MIT
#include "engine/scene/sprite.h"

#include "engine/render/texture_cache.h"

namespace engine {

// Gives a node a picture. The factories that take a picture lead to an init method, which centres
// the anchor and then sets the texture. File names and images both end in the setTexture overload
// that takes a pointer, which holds the texture and resizes the node to it. draw later hands that
// texture and a tint to the renderer.
Sprite* Sprite::create() {
  return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
  return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return createAutoreleased<Sprite>([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithImage(const Image& image) {
  return createWithTexture(Texture2D::createWithImage(image));
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  if (!init()) return false;
  setTexture(file);
  return true;  // a missing picture leaves an empty sprite, never a null one
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!init()) return false;
  setTexture(texture);
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  // Setting the sprite's own texture again keeps it writable; any other, null included, ends
  // in-place updates.
  if (texture != ownTexture_) ownTexture_ = nullptr;
  texture_ = RefPtr<Texture2D>(texture);
  setContentSize(texture ? texture->getContentSize() : Size());
}

void Sprite::updateWithImage(const Image& image) {
  if (image.isEmpty()) return;
  if (texture_ && texture_.get() == ownTexture_) {
    texture_->update(image);
    setContentSize(texture_->getContentSize());
    return;
  }
  setTexture(Texture2D::createWithImage(image));
  // Must follow setTexture, which clears the mark when a different texture arrives.
  ownTexture_ = texture_.get();
}

void Sprite::setTexture(const std::string& file) {
  setTexture(TextureCache::instance().addImage(file));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                  const Color3B& color) {
  if (!texture_) return;
  const Size& size = getContentSize();
  Color4B tint{color.r, color.g, color.b, opacity};
  // With opacity 128 a red of 200 becomes 200 * 128 / 255 = 100; the product is an int, so it does
  // not overflow a byte.
  if (blend_ == BlendMode::Premultiplied) {
    // Premultiplied pixels fade by scaling every channel, not only alpha.
    tint = {uint8_t(color.r * opacity / 255), uint8_t(color.g * opacity / 255),
            uint8_t(color.b * opacity / 255), opacity};
  }
  renderer.drawTexture(texture_.get(), nodeToWorld, Rect(0, 0, size.width, size.height), tint,
                       blend_);
}

}  // namespace engine
