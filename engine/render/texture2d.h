#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"

namespace engine {

class Renderer;

// What a renderer keeps for a texture it has drawn (the GPU copy); owned by the texture.
class TextureResource {
 public:
  virtual ~TextureResource() = default;
  virtual const Renderer* owner() const = 0;
};

// A picture ready to be drawn. Either backed by an image (the pixels stay in memory and are
// uploaded by whichever renderer draws the texture first) or a render target of a given size,
// whose pixels live only in the renderer. One texture pixel is one point.
class Texture2D : public Ref {
 public:
  // Autoreleased; null for an empty image.
  static Texture2D* createWithImage(const Image& image);
  // The same, taking over the image's pixels instead of copying them.
  static Texture2D* createWithImage(Image&& image);
  // An RGBA render target of width x height pixels, transparent until drawn into.
  static Texture2D* createRenderTarget(int width, int height);

  Texture2D() = default;
  bool initWithImage(const Image& image);
  bool initWithImage(Image&& image);
  bool initAsRenderTarget(int width, int height);

  // Replaces the pixels. An image of the same size is copied in place and uploaded with the
  // next draw (no new GPU texture); another size rebuilds the texture. False for an empty image
  // or a render target.
  bool update(const Image& image);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return {float(width_), float(height_)}; }
  bool isRenderTarget() const { return renderTarget_; }
  // The pixels as last set; empty for a render target.
  const Image& getImage() const { return image_; }
  // Counts pixel replacements, so a renderer knows when its copy is stale.
  uint32_t getRevision() const { return revision_; }

  // Renderer side: the GPU copy of this texture.
  TextureResource* getResource() const { return resource_.get(); }
  void setResource(std::unique_ptr<TextureResource> resource) { resource_ = std::move(resource); }

 private:
  int width_ = 0;
  int height_ = 0;
  bool renderTarget_ = false;
  uint32_t revision_ = 0;
  Image image_;
  std::unique_ptr<TextureResource> resource_;
};

}  // namespace engine
