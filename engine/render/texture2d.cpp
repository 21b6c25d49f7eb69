// SPDX-License-Identifier: MIT
#include "engine/render/texture2d.h"

#include <cstring>

#include "engine/base/log.h"

namespace engine {

// Holds a texture's pixels as its own image, as a shared image, or not at all for a render target;
// the init methods switch between these. A successful init drops the GPU resource and raises the
// revision, while a same-size update keeps the resource and raises only the revision. For a
// texture with a source file, onUploaded empties image_ and getImage fills it again on demand.
Texture2D* Texture2D::createWithImage(const Image& image) {
  return createAutoreleased<Texture2D>([&](Texture2D& t) { return t.initWithImage(image); });
}

Texture2D* Texture2D::createWithImage(Image&& image) {
  return createAutoreleased<Texture2D>(
      [&](Texture2D& t) { return t.initWithImage(std::move(image)); });
}

Texture2D* Texture2D::createWithSharedImage(RefPtr<Image> image) {
  return createAutoreleased<Texture2D>(
      [&](Texture2D& t) { return t.initWithSharedImage(std::move(image)); });
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
  return createAutoreleased<Texture2D>(
      [&](Texture2D& t) { return t.initAsRenderTarget(width, height); });
}

bool Texture2D::initWithImage(const Image& image) {
  if (image.isEmpty()) return false;
  Image copy;
  copy.initWithRawData(image.getData(), image.getWidth(), image.getHeight());
  return initWithImage(std::move(copy));
}

bool Texture2D::initWithImage(Image&& image) {
  if (image.isEmpty()) return false;
  // getImage prefers shared_, so one left set would hide the new pixels.
  shared_.reset();
  image_ = std::move(image);
  // With the old path kept, onUploaded would drop these pixels and getImage would read the old
  // file instead.
  sourceFile_.clear();
  width_ = image_.getWidth();
  height_ = image_.getHeight();
  renderTarget_ = false;
  resource_.reset();
  ++revision_;
  return true;
}

bool Texture2D::initWithSharedImage(RefPtr<Image> image) {
  if (!image || image->isEmpty()) return false;
  shared_ = std::move(image);
  image_ = Image();
  sourceFile_.clear();
  width_ = shared_->getWidth();
  height_ = shared_->getHeight();
  renderTarget_ = false;
  resource_.reset();
  ++revision_;
  return true;
}

bool Texture2D::initAsRenderTarget(int width, int height) {
  if (width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide) {
    log("texture: refused a render target of %d x %d", width, height);
    return false;
  }
  shared_.reset();
  image_ = Image();
  width_ = width;
  height_ = height;
  renderTarget_ = true;
  resource_.reset();
  ++revision_;
  return true;
}

bool Texture2D::update(const Image& image) {
  if (renderTarget_ || image.isEmpty()) return false;
  if (image.getWidth() != width_ || image.getHeight() != height_) return initWithImage(image);
  // After onUploaded image_ is empty although width_ and height_ still stand, so there is no
  // buffer to copy into and a new one is made.
  if (shared_ || image_.isEmpty()) {
    shared_.reset();  // the shared pixels are not ours to paint over
    image_.initWithRawData(image.getData(), image.getWidth(), image.getHeight());
  } else {
    std::memcpy(image_.getData(), image.getData(), image.getDataLen());
  }
  sourceFile_.clear();  // painted over: these pixels are no file's any more
  ++revision_;
  return true;
}

const Image& Texture2D::getImage() const {
  if (shared_) return *shared_;
  if (image_.isEmpty() && !renderTarget_ && !sourceFile_.empty()) {
    Image reread;
    // If the file cannot be read or its size no longer matches, say 64 x 32 for a 64 x 64 texture,
    // the caller gets an empty image.
    if (reread.initWithFile(sourceFile_) && reread.getWidth() == width_ &&
        reread.getHeight() == height_) {
      image_ = std::move(reread);
    }
  }
  return image_;
}

void Texture2D::onUploaded() {
  // The size fields stay, so update and getImage can still compare against them.
  if (!sourceFile_.empty()) image_ = Image();
}

}  // namespace engine
