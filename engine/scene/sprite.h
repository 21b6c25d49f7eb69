// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

// A picture on a node. Its content size is the texture's size (one point a pixel), its anchor
// the centre. Mirroring is a negative scale. Opacity and colour tint the picture.
class Sprite : public Node {
 public:
  // A sprite without a picture (content size 0 x 0).
  static Sprite* create();
  // The picture of a file through the texture cache. A missing or undecodable file gives a
  // sprite without a picture and one log line naming the file.
  static Sprite* create(const std::string& file);
  static Sprite* createWithTexture(Texture2D* texture);
  // A picture of its own (not cached).
  static Sprite* createWithImage(const Image& image);

  bool init() override;
  bool initWithFile(const std::string& file);
  bool initWithTexture(Texture2D* texture);

  // Shows another picture; the content size follows it. Null removes the picture.
  void setTexture(Texture2D* texture);
  // The picture of a file through the texture cache (nothing, and one log line, when missing).
  void setTexture(const std::string& file);
  Texture2D* getTexture() const { return texture_.get(); }
  // Shows `image` through a texture of this sprite's own: the first call makes one, later calls
  // replace its pixels in place (an image of the same size costs no new GPU texture). A shared
  // texture (from the cache or another sprite) is never written. An empty image changes nothing.
  void updateWithImage(const Image& image);

  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  RefPtr<Texture2D> texture_;
  Texture2D* ownTexture_ = nullptr;  // the texture updateWithImage made, while it is shown
                                     // (forgotten as soon as another one is set)
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
