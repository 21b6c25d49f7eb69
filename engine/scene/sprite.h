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

  void setBlendMode(BlendMode blend) { blend_ = blend; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  RefPtr<Texture2D> texture_;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
