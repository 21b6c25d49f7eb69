// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

// A picture ready to be drawn. Either backed by an image (uploaded by whichever renderer draws
// the texture first) or a render target of a given size, whose pixels live only in the
// renderer. One texture pixel is one point. A texture of a picture file lets go of its pixels
// once they are uploaded (the GPU copy is what is drawn) and reads the file again should they be
// asked for; a texture made from pixels in memory keeps them.
class Texture2D : public Ref {
 public:
  // Autoreleased; null for an empty image.
  static Texture2D* createWithImage(const Image& image);
  // The same, taking over the image's pixels instead of copying them.
  static Texture2D* createWithImage(Image&& image);
  // A texture of `image` that shares its pixels instead of copying them: for a picture held
  // elsewhere and shown many times (a downloaded icon). Whoever holds the image must not change
  // it while the texture lives. Null for an empty image.
  static Texture2D* createWithSharedImage(RefPtr<Image> image);
  // An RGBA render target of width x height pixels, transparent until drawn into.
  static Texture2D* createRenderTarget(int width, int height);

  Texture2D() = default;
  bool initWithImage(const Image& image);
  bool initWithImage(Image&& image);
  bool initWithSharedImage(RefPtr<Image> image);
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
  const Image& getImage() const;
  // Marks the pixels as those of the picture file at `path` (a resolved path), so that they
  // may be let go of after the upload.
  void setSourceFile(std::string path) { sourceFile_ = std::move(path); }
  // Called by a renderer once it holds the pixels: lets go of them when they can be read again.
  void onUploaded();
  // Whether the decoded pixels are in memory now.
  bool holdsPixels() const { return shared_ || !image_.isEmpty(); }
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
  mutable Image image_;
  RefPtr<Image> shared_;    // pixels held by someone else, used in place of image_
  std::string sourceFile_;  // where released pixels are read from again
  std::unique_ptr<TextureResource> resource_;
};

}  // namespace engine
