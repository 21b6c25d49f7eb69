// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_image_manager.h"

#include <cstring>

#include "engine/render/texture_cache.h"

namespace {

// The returned pointer is borrowed: the entry's RefPtr owns the image, so it survives growth of
// the vector but not a clear of it.
engine::Image* findOrDecode(std::vector<DrawImageIcon>& icons, const std::string& fileName) {
  for (const DrawImageIcon& icon : icons) {
    if (std::strcmp(icon.fileName.c_str(), fileName.c_str()) == 0) return icon.image.get();
  }
  // An undecodable file stays cached as an empty image, which paints nothing.
  auto image = engine::makeRef<engine::Image>();
  image->initWithFile(engine::TextureCache::resolve(fileName));
  icons.push_back({fileName, image, nullptr});
  return image.get();
}

// The buffer points at the image's own bytes, so painting changes the cached canvas in place.
PixelBuffer canvasOf(engine::Image& image) {
  return {image.getData(), image.getDataLen(), image.getWidth(), image.getHeight()};
}

// A null source, as left by the end of a stroke, becomes an empty span.
std::span<const uint8_t> sourceOf(const engine::Image* image) {
  if (!image) return {};
  return {image->getData(), image->getDataLen()};
}

}  // namespace

engine::Image* MivoDrawImageManager::getInitImageIcon(const std::string& fileName) {
  return findOrDecode(initIcons, fileName);
}

engine::Image* MivoDrawImageManager::getDrawImageIcon(const std::string& fileName) {
  return findOrDecode(drawIcons, fileName);
}

// Each image is reloaded inside the same object, so a borrowed initImage pointer stays valid.
void MivoDrawImageManager::onClearDrawImage(const std::string& initFile) {
  for (DrawImageIcon& icon : initIcons) {
    if (std::strcmp(icon.fileName.c_str(), initFile.c_str()) == 0)
      icon.image->initWithFile(engine::TextureCache::resolve(initFile));
  }
}

// Only looks the file up; unlike getInitImageIcon it never decodes or adds an entry.
engine::Image* MivoDrawImageManager::findInitImageIcon(const std::string& initFile) {
  for (DrawImageIcon& icon : initIcons) {
    if (icon.fileName == initFile) return icon.image.get();
  }
  return nullptr;
}

void MivoDrawImageManager::setInitImageIcon(const std::string& initFile,
                                            const engine::Image& image) {
  engine::Image* canvas = getInitImageIcon(initFile);
  canvas->initWithRawData(image.getData(), image.getWidth(), image.getHeight());
  for (DrawImageIcon& icon : initIcons) {
    // Dropping the texture makes the next getCanvasTexture build one from the new pixels and size.
    if (icon.image.get() == canvas) icon.texture = nullptr;
  }
}

engine::Texture2D* MivoDrawImageManager::getCanvasTexture(const std::string& initFile) {
  for (DrawImageIcon& icon : initIcons) {
    // An undecodable file has an empty cached image, so it ends in null here too.
    if (icon.fileName != initFile || icon.image->isEmpty()) continue;
    if (!icon.texture)
      icon.texture = engine::Texture2D::createWithImage(*icon.image);
    else
      icon.texture->update(*icon.image);
    return icon.texture.get();
  }
  return nullptr;
}

void MivoDrawImageManager::addSpriteTexture() {
  engine::Image* canvas = getInitImage();
  if (!isDirty || !targetSprite || !canvas) return;
  DrawImageIcon* icon = nullptr;
  for (DrawImageIcon& entry : initIcons) {
    if (entry.image.get() == canvas) icon = &entry;
  }
  engine::Texture2D* shown = targetSprite->getTexture();
  // Updating in place is allowed only when the sprite shows this canvas's own texture at the same
  // size. Any other texture may be shared through the texture cache, so a new one is built and
  // becomes the entry's texture for later passes.
  if (icon && icon->texture && shown == icon->texture.get() &&
      shown->getPixelsWide() == canvas->getWidth() &&
      shown->getPixelsHigh() == canvas->getHeight()) {
    shown->update(*canvas);
    return;
  }
  engine::Texture2D* texture = engine::Texture2D::createWithImage(*canvas);
  if (!texture) return;
  if (icon) icon->texture = texture;
  targetSprite->setTexture(texture);
}

void MivoDrawImageManager::paintDrawRects(DRAWTYPE rule) {
  // Cleared before the early return, so a pass without a canvas cannot leave an old true that
  // makes addSpriteTexture upload again.
  isDirty = false;
  engine::Image* canvas = getInitImage();
  if (!canvas) return;
  isDirty =
      painter_.paint(rule, getRadius(), drawRects, canvasOf(*canvas), sourceOf(getDrawImage()));
}

void MivoDrawImageManager::paintCanvasPixel(DRAWTYPE rule, const DrawRect& rect, int x, int y) {
  engine::Image* canvas = getInitImage();
  if (!canvas) return;
  // Only ever raises the flag, so a change made by one pixel visit survives later visits that
  // change nothing.
  if (paintPixel(rule, getRadius(), rect, x, y, canvasOf(*canvas), sourceOf(getDrawImage())))
    isDirty = true;
}
