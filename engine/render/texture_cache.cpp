#include "engine/render/texture_cache.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/services/file_utils.h"

namespace engine {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() {
  Runtime::instance().addPurgeHook([this] { removeUnusedTextures(); });
}

std::string TextureCache::resolve(const std::string& file) {
  std::string path = FileUtils::instance().fullPathForFilename(file);
  return path.empty() ? file : path;
}

Texture2D* TextureCache::addImage(const std::string& file) {
  std::string path = resolve(file);
  auto found = textures_.find(path);
  if (found != textures_.end()) return found->second.get();
  Image image;
  if (!image.initWithFile(path)) return nullptr;
  return addImage(image, path);
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  Texture2D* texture = Texture2D::createWithImage(image);
  if (!texture) return nullptr;
  textures_[key] = RefPtr<Texture2D>(texture);
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto found = textures_.find(key);
  if (found == textures_.end()) found = textures_.find(resolve(key));
  return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = textures_.begin(); it != textures_.end();) {
    it = it->second.get() == texture ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  if (textures_.erase(key) == 0) textures_.erase(resolve(key));
}

void TextureCache::removeUnusedTextures() {
  // A texture still waiting in the autorelease pool counts as used until the pool drains.
  for (auto it = textures_.begin(); it != textures_.end();) {
    bool unused =
        it->second->referenceCount() == 1 && !AutoreleasePool::shared().contains(it->second.get());
    it = unused ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

}  // namespace engine
