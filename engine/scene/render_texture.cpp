// SPDX-License-Identifier: MIT
#include "engine/scene/render_texture.h"

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace engine {

// Keeps a render target and a sprite that shows it. Drawing is bracketed: begin() or
// beginWithClear() opens the target and sets drawing_, drawNode() works only while that flag is
// set, and end() closes it. Reading pixels back opens the target again for a moment, without
// clearing it.
RenderTexture* RenderTexture::create(int width, int height) {
  return createAutoreleased<RenderTexture>(
      [&](RenderTexture& r) { return r.initWithSize(width, height); });
}

bool RenderTexture::initWithSize(int width, int height) {
  if (!Node::init()) return false;
  texture_ = RefPtr<Texture2D>(Texture2D::createRenderTarget(width, height));
  // The other methods use texture_ and sprite_ unchecked, so initialisation must fail if either is
  // missing.
  if (!texture_) return false;
  sprite_ = RefPtr<Sprite>(Sprite::createWithTexture(texture_.get()));
  if (!sprite_) return false;
  // The target holds premultiplied pixels (see BlendMode).
  sprite_->setBlendMode(BlendMode::Premultiplied);
  setAnchorPoint(Vec2(0, 0));
  setContentSize(Size(float(width), float(height)));
  return true;
}

void RenderTexture::begin() {
  Renderer* renderer = Runtime::instance().getRenderer();
  // A second begin is ignored, so one end() closes the target however many begins came before it.
  if (drawing_ || !renderer) return;
  drawing_ = renderer->beginTarget(*texture_, false);
}

void RenderTexture::beginWithClear(const Color4B& color) {
  Renderer* renderer = Runtime::instance().getRenderer();
  if (drawing_ || !renderer) return;
  drawing_ = renderer->beginTarget(*texture_, true);
  // A fully transparent colour needs no quad after the clear. Otherwise normal blending scales the
  // colour by its alpha: red 200 at alpha 128 is stored as about 100.
  if (drawing_ && color.a > 0) {
    // Cleared pixels are premultiplied like everything else drawn into the target.
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Color4B c = color;
    float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
    const Vertex corners[4] = {{{0, 0}, c, {}}, {{w, 0}, c, {}}, {{w, h}, c, {}}, {{0, h}, c, {}}};
    renderer->drawTriangles(nullptr, corners, kQuad, BlendMode::Normal);
  }
}

void RenderTexture::drawNode(Node* node) {
  Renderer* renderer = Runtime::instance().getRenderer();
  if (!drawing_ || !renderer || !node) return;
  Node* parent = node->getParent();
  // visit() expects the parent's state, so the transform, opacity and colour the node would
  // inherit on screen are gathered here.
  AffineTransform parentToWorld =
      parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
  uint8_t opacity =
      parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
  Color3B color =
      parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : Color3B::white();
  node->visit(*renderer, parentToWorld, opacity, color);
}

void RenderTexture::end() {
  Renderer* renderer = Runtime::instance().getRenderer();
  if (!drawing_) return;
  // The flag is cleared even if the renderer has gone, so a later begin() is not refused.
  drawing_ = false;
  if (renderer) renderer->endTarget();
}

Image RenderTexture::newImage() const {
  Renderer* renderer = Runtime::instance().getRenderer();
  if (!renderer || !renderer->beginTarget(*texture_, false)) {
    return Image(texture_->getPixelsWide(), texture_->getPixelsHigh());
  }
  Image pixels = renderer->readPixels();
  renderer->endTarget();
  return pixels;
}

bool RenderTexture::saveToFile(const std::string& path) const {
  return newImage().saveToPNG(path);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                         const Color3B& color) {
  if (drawing_) return;  // a target cannot show itself while it is being drawn into
  sprite_->visit(renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
