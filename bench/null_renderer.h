// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"

namespace bench {

// A renderer that draws nothing: the engine's traversal and vertex work are measured alone.
class NullRenderer final : public engine::Renderer {
 public:
  void beginFrame(engine::Size, engine::Color4B) override {}
  void endFrame() override {}
  void drawTriangles(engine::Texture2D*, std::span<const engine::Vertex> vertices,
                     std::span<const int> indices, engine::BlendMode) override {
    vertices_ += int64_t(vertices.size());
    // Three indices make one triangle, so a quad's 6 indices add 2; the integer division drops a
    // leftover one or two.
    triangles_ += int64_t(indices.size() / 3);
  }
  bool beginTarget(engine::Texture2D&, bool) override { return true; }
  void endTarget() override {}
  engine::Image readPixels() override { return {}; }
  // The callback is discarded without being called, so code that waits for a captured frame gets
  // nothing from this renderer.
  void captureFrame(std::function<void(const engine::Image&)>) override {}
  engine::Size getOutputSize() const override { return {720, 1280}; }

  // The total runs from construction and is not reset by beginFrame, so a per-frame figure needs
  // an earlier reading subtracted, as the step benchmark does after its first step.
  int64_t triangles() const { return triangles_; }
  int64_t vertices() const { return vertices_; }

 private:
  int64_t triangles_ = 0;
  int64_t vertices_ = 0;
};

}  // namespace bench
