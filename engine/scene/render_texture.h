// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

// An off-screen RGBA picture that node subtrees are drawn into, shown by its display sprite.
// The sprite sits at this node's origin (its anchor point lands there, the centre unless
// changed); this node's own anchor is the bottom-left corner, so setting a content size does
// not move it. The target maps one world point to one pixel, its bottom-left at world (0, 0),
// so a node drawn into it appears where it is on screen. Drawing uses the runtime's renderer;
// without one the picture stays transparent.
class RenderTexture : public Node {
 public:
  // Null (and one log line) for a size outside 1..8192.
  static RenderTexture* create(int width, int height);

  bool initWithSize(int width, int height);

  // Starts drawing into the picture, keeping what it holds.
  void begin();
  // Starts drawing into the picture, cleared to `color` first.
  void beginWithClear(const Color4B& color = {0, 0, 0, 0});
  // Draws `node` and its subtree where they are on screen; between begin and end.
  void drawNode(Node* node);
  void end();

  Sprite* getSprite() const { return sprite_.get(); }
  Texture2D* getTexture() const { return texture_.get(); }
  // The pixels, top row first (transparent when nothing could be drawn).
  Image newImage() const;
  // Writes the picture as a PNG with alpha.
  bool saveToFile(const std::string& path) const;

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  RefPtr<Texture2D> texture_;
  RefPtr<Sprite> sprite_;
  bool drawing_ = false;
};

}  // namespace engine
