// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  // The same, taking over the image's pixels.
  Texture2D* addImage(Image&& image, const std::string& key);
  // The cached texture of a file or key, or null; never loads.
  Texture2D* getTextureForKey(const std::string& key) const;

  // Decodes the pictures of `files` that are neither cached nor being decoded on worker
  // threads; each is added to the cache on the main thread at the start of a later step (the
  // GPU copy follows at its first draw, as for any texture). A picture asked for with addImage
  // while it is being decoded waits for that decode instead of decoding it again, so what the
  // cache holds never depends on how fast the workers were. Missing files are skipped quietly:
  // the later addImage reports them.
  void preload(const std::vector<std::string>& files);
  // Blocks until every preload has been decoded, and caches the results.
  void finishPreloads();
  // The decoded pixels a step uploads at most (about two full-screen pictures), so that a
  // screen's pictures reach the GPU over several frames of the switch's cover, not in one.
  static constexpr size_t kUploadBytesPerStep = 6u << 20;
  // The pixels decoded ahead and not yet cached, with those of the decodes under way, are kept
  // near this: a decode waits for room (unless the main thread waits for it), so a screen's
  // pictures pass through memory a few at a time.
  static constexpr size_t kMostHeldBytes = 8u << 20;
  // Bytes of pixels decoded ahead and not yet cached, or being decoded.
  size_t getHeldPreloadBytes() const;
  // Pictures being decoded or decoded and not yet cached.
  size_t getPreloadCount() const;
  // Pictures addImage has decoded itself, on the calling thread, since the process started.
  size_t getDecodedOnRequestCount() const { return decodedOnRequest_; }
  // Called with the resolved path of every picture addImage decodes itself (null: nobody).
  void setDecodeListener(std::function<void(const std::string& path)> listener) {
    decodeListener_ = std::move(listener);
  }

  // The pictures of `files` stay cached through every purge, from when they are first loaded
  // (pictures shown on every screen switch), until removeAllTextures.
  void keepThroughPurges(const std::vector<std::string>& files);

  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops every texture that only the cache holds, except those kept through purges.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }

  // The full path a picture name resolves to through FileUtils' search paths (the name itself
  // when no search path knows it).
  static std::string resolve(const std::string& file);

 private:
  TextureCache();
  ~TextureCache();
  // Moves finished preloads into the cache and uploads them, up to about `uploadBudget` bytes
  // of pixels (at least one picture); what is left waits for the next step.
  void adoptPreloads(size_t uploadBudget = kUploadBytesPerStep);
  // Decodes the picture file at `path` on the calling thread and caches it; null when it cannot.
  Texture2D* decodeFile(const std::string& path);
  // Caches the pixels decoded from the picture file at `path`, under that path.
  Texture2D* addFileImage(Image&& image, const std::string& path);
  // Caches the preload of `path` (waiting for its decode); null when there is none or it failed.
  Texture2D* takePreload(const std::string& path);

  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
  std::unordered_set<std::string> kept_;  // resolved paths
  struct Preloader;
  std::unique_ptr<Preloader> preloader_;
  size_t decodedOnRequest_ = 0;
  std::function<void(const std::string&)> decodeListener_;
};

}  // namespace engine
