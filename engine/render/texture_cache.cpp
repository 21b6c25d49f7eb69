// SPDX-License-Identifier: MIT
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/services/file_utils.h"

namespace engine {

// A few worker threads that decode pictures from resolved paths, started on first use and
// joined when the cache goes at process exit. Only decoded pixels cross threads (under the
// mutex); textures and nodes stay on the main thread.
struct TextureCache::Preloader {
  struct Job {
    std::string path;
    bool started = false;  // a worker took it from the queue
    bool urgent = false;   // the main thread waits for it: no holding back
    bool done = false;
    bool ok = false;
    size_t reserved = 0;  // its pixels' bytes, counted in `held` until it leaves `jobs`
    Image image;
  };

  std::mutex mutex;
  std::condition_variable work;  // a job was queued, or stopping
  std::condition_variable done;  // a job finished
  std::deque<std::shared_ptr<Job>> queue;
  std::unordered_map<std::string, std::shared_ptr<Job>> jobs;  // by path, until cached
  bool stopping = false;
  bool adoptPosted = false;  // an adoption waits for the main thread's next step
  // Decoded pixels not yet cached, and those of the decodes under way: a decode waits while
  // they would pass kMostHeldBytes, so a screen's pictures never sit decoded all at once.
  size_t held = 0;
  int finishing = 0;  // finishPreloads waits: nothing is held back
  std::vector<std::thread> threads;

  ~Preloader() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    work.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

  void start() {
    if (!threads.empty()) return;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { run(); });
  }

  void run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) return;
        job = std::move(queue.front());
        queue.pop_front();
        job->started = true;
      }
      // The path is resolved already, so reading it touches no search path. A file too large
      // or unreadable is left to the load on the main thread, which reports it.
      Image image;
      FileUtils::ReadResult file = FileUtils::instance().readFile(job->path, Image::kMaxFileBytes);
      const bool readable = file.status == FileUtils::ReadStatus::Ok && !file.bytes.empty();
      int width = 0, height = 0;
      if (readable) Image::readSize(file.bytes.data(), file.bytes.size(), width, height);
      const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] {
          return stopping || job->urgent || finishing > 0 || held == 0 ||
                 held + bytes <= kMostHeldBytes;
        });
        if (stopping) return;
        held += bytes;
        job->reserved = bytes;
      }
      const bool ok = readable && image.initWithBytes(file.bytes.data(), file.bytes.size());
      bool post = false;
      {
        std::lock_guard lock(mutex);
        job->image = std::move(image);
        job->ok = ok;
        job->done = true;
        post = !adoptPosted;
        adoptPosted = true;
      }
      done.notify_all();
      // The main thread caches it at the start of its next step, once a step.
      if (post) Runtime::instance().post([] { TextureCache::instance().adoptPreloads(); });
    }
  }
};

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

TextureCache::TextureCache() : preloader_(std::make_unique<Preloader>()) {
  Runtime::instance().addPurgeHook([this] { removeUnusedTextures(); });
}

TextureCache::~TextureCache() = default;

void TextureCache::preload(const std::vector<std::string>& files) {
  std::vector<std::shared_ptr<Preloader::Job>> fresh;
  {
    std::lock_guard lock(preloader_->mutex);
    for (const std::string& file : files) {
      std::string path = FileUtils::instance().fullPathForFilename(file);
      if (path.empty() || textures_.contains(path) || preloader_->jobs.contains(path)) continue;
      auto job = std::make_shared<Preloader::Job>();
      job->path = path;
      preloader_->jobs.emplace(std::move(path), job);
      preloader_->queue.push_back(job);
      fresh.push_back(std::move(job));
    }
    if (!fresh.empty()) preloader_->start();
  }
  preloader_->work.notify_all();
}

void TextureCache::finishPreloads() {
  {
    std::unique_lock lock(preloader_->mutex);
    ++preloader_->finishing;
    preloader_->work.notify_all();
    preloader_->done.wait(lock, [this] {
      return std::all_of(preloader_->jobs.begin(), preloader_->jobs.end(),
                         [](const auto& entry) { return entry.second->done; });
    });
    --preloader_->finishing;
  }
  adoptPreloads(SIZE_MAX);
}

size_t TextureCache::getHeldPreloadBytes() const {
  std::lock_guard lock(preloader_->mutex);
  return preloader_->held;
}

size_t TextureCache::getPreloadCount() const {
  std::lock_guard lock(preloader_->mutex);
  return preloader_->jobs.size();
}

void TextureCache::adoptPreloads(size_t uploadBudget) {
  std::vector<std::shared_ptr<Preloader::Job>> finished;
  bool more = false;  // finished, and left for a later step
  {
    std::lock_guard lock(preloader_->mutex);
    preloader_->adoptPosted = false;
    size_t taken = 0;
    for (auto it = preloader_->jobs.begin(); it != preloader_->jobs.end();) {
      if (!it->second->done) {
        ++it;
        continue;
      }
      if (taken >= uploadBudget) {
        more = more || !preloader_->adoptPosted;
        preloader_->adoptPosted = true;
        ++it;
        continue;
      }
      taken += it->second->image.getDataLen();
      preloader_->held -= it->second->reserved;
      finished.push_back(std::move(it->second));
      it = preloader_->jobs.erase(it);
    }
  }
  if (!finished.empty()) preloader_->work.notify_all();  // held back decodes may go on
  if (more) Runtime::instance().post([] { TextureCache::instance().adoptPreloads(); });
  // Uploaded as they come in, a budget a step: the decoded pixels go at once instead of
  // waiting, all of a screen's together, for the screen's first frame.
  Renderer* renderer = Runtime::instance().getRenderer();
  for (const auto& job : finished) {
    if (!job->ok || textures_.contains(job->path)) continue;
    Texture2D* texture = addFileImage(std::move(job->image), job->path);
    if (texture && renderer) renderer->upload(*texture);
  }
}

Texture2D* TextureCache::takePreload(const std::string& path) {
  std::shared_ptr<Preloader::Job> job;
  {
    std::unique_lock lock(preloader_->mutex);
    auto found = preloader_->jobs.find(path);
    if (found == preloader_->jobs.end()) return nullptr;
    job = found->second;
    preloader_->jobs.erase(found);
    if (!job->started) {
      // No worker has it yet (they may all be held back): it is decoded here, at once.
      std::erase(preloader_->queue, job);
      lock.unlock();
      return decodeFile(path);
    }
    job->urgent = true;
    preloader_->work.notify_all();
    preloader_->done.wait(lock, [&job] { return job->done; });
    preloader_->held -= job->reserved;
  }
  preloader_->work.notify_all();
  return job->ok ? addFileImage(std::move(job->image), path) : nullptr;
}

std::string TextureCache::resolve(const std::string& file) {
  std::string path = FileUtils::instance().fullPathForFilename(file);
  return path.empty() ? file : path;
}

Texture2D* TextureCache::addImage(const std::string& file) {
  std::string path = resolve(file);
  auto found = textures_.find(path);
  if (found != textures_.end()) return found->second.get();
  if (Texture2D* preloaded = takePreload(path)) return preloaded;
  ++decodedOnRequest_;
  if (decodeListener_) decodeListener_(path);
  return decodeFile(path);
}

Texture2D* TextureCache::decodeFile(const std::string& path) {
  Image image;
  if (!image.initWithFile(path)) return nullptr;
  return addFileImage(std::move(image), path);
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  Texture2D* texture = Texture2D::createWithImage(image);
  if (!texture) return nullptr;
  textures_[key] = RefPtr<Texture2D>(texture);
  return texture;
}

Texture2D* TextureCache::addImage(Image&& image, const std::string& key) {
  Texture2D* texture = Texture2D::createWithImage(std::move(image));
  if (!texture) return nullptr;
  textures_[key] = RefPtr<Texture2D>(texture);
  return texture;
}

Texture2D* TextureCache::addFileImage(Image&& image, const std::string& path) {
  Texture2D* texture = addImage(std::move(image), path);
  if (texture) texture->setSourceFile(path);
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

void TextureCache::keepThroughPurges(const std::vector<std::string>& files) {
  for (const std::string& file : files) kept_.insert(resolve(file));
}

void TextureCache::removeUnusedTextures() {
  // A texture still waiting in the autorelease pool counts as used until the pool drains.
  for (auto it = textures_.begin(); it != textures_.end();) {
    bool unused = it->second->referenceCount() == 1 && !kept_.contains(it->first) &&
                  !AutoreleasePool::shared().contains(it->second.get());
    it = unused ? textures_.erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
  kept_.clear();
}

}  // namespace engine
