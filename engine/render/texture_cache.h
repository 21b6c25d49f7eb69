#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/ref.h"
#include "engine/render/texture2d.h"

namespace engine {

// The process-wide cache of picture textures, keyed by resolved file path, so every sprite of
// one picture shares one texture. The runtime's purge drops the textures nothing else holds.
class TextureCache {
 public:
  static TextureCache& instance();

  // The texture of a picture file, decoded on first use; null (and one log line) when the file
  // is missing or undecodable.
  Texture2D* addImage(const std::string& file);
  // Caches a texture of `image` under `key`, replacing what was cached there; null for an
  // empty image.
  Texture2D* addImage(const Image& image, const std::string& key);
  // The cached texture of a file or key, or null; never loads.
  Texture2D* getTextureForKey(const std::string& key) const;

  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops every texture that only the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }

  // The full path a picture name resolves to through FileUtils' search paths (the name itself
  // when no search path knows it).
  static std::string resolve(const std::string& file);

 private:
  TextureCache();
  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
