// SPDX-License-Identifier: MIT
#include "engine/render/renderer.h"

namespace engine {

// Supplies the parts renderers can share: a practically unbounded target rectangle, a textured
// quad built on drawTriangles, and frame saving built on captureFrame. The drawing itself is left
// to subclasses.
Rect Renderer::getTargetRect() const {
  constexpr float kFar = 1e18f;
  return Rect(-kFar, -kFar, 2 * kFar, 2 * kFar);
}

void Renderer::drawTexture(Texture2D* texture, const AffineTransform& transform, const Rect& rect,
                           Color4B color, BlendMode blend) {
  // Texture row 0 is the top of the picture, so the rectangle's top edge takes v = 0.
  const Vertex corners[4] = {
      {transform.apply(Vec2(rect.minX(), rect.maxY())), color, {0, 0}},
      {transform.apply(Vec2(rect.maxX(), rect.maxY())), color, {1, 0}},
      {transform.apply(Vec2(rect.maxX(), rect.minY())), color, {1, 1}},
      {transform.apply(Vec2(rect.minX(), rect.minY())), color, {0, 1}},
  };
  // Two triangles share the diagonal from top-left (0) to bottom-right (2).
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, corners, kIndices, blend);
}

void Renderer::saveFrame(std::string path, std::function<void(bool written)> done) {
  // path and done are moved into the callback because it runs at a later frame, after this call
  // has returned.
  captureFrame([path = std::move(path), done = std::move(done)](const Image& frame) {
    const bool written = frame.saveToPNG(path);
    if (done) done(written);
  });
}

}  // namespace engine
