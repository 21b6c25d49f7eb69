// SPDX-License-Identifier: MIT
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/services/file_utils.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testing::scratchPath("texture_cache");
    std::filesystem::create_directories(folder);
    // The two pictures differ in size and colour, so a width or a single pixel tells which file a
    // texture came from.
    ASSERT_TRUE(testing::solidImage(3, 2, {1, 2, 3, 4}).saveToPNG(path("a.png")));
    ASSERT_TRUE(testing::solidImage(5, 5, {9, 9, 9, 9}).saveToPNG(path("b.png")));
  }
  void TearDown() override {
    // The cache lets go of its textures first and the drain then drops the references the pool
    // still holds, so none carry over into the next test.
    TextureCache::instance().removeAllTextures();
    FileUtils::resetInstance();
    AutoreleasePool::shared().drain();
    std::filesystem::remove_all(folder);
  }
  std::string path(const char* name) const { return (folder / name).string(); }

  std::filesystem::path folder;
};

TEST_F(TextureCacheTest, OneTexturePerFile) {
  auto& cache = TextureCache::instance();
  Texture2D* a = cache.addImage(path("a.png"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getPixelsWide(), 3);
  EXPECT_EQ(a->getPixelsHigh(), 2);
  EXPECT_EQ(cache.addImage(path("a.png")), a);
  EXPECT_EQ(cache.getTextureForKey(path("a.png")), a);
  EXPECT_NE(cache.addImage(path("b.png")), a);
  // The repeated request for a.png added no entry: two files, two textures.
  EXPECT_EQ(cache.getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, NamesResolveThroughTheSearchPathsToOneKey) {
  FileUtils::instance().setContentRoot(folder.string());
  auto& cache = TextureCache::instance();
  Texture2D* byName = cache.addImage("b.png");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->getPixelsWide(), 5);
  // The full path and the bare name must lead to the same entry. With the raw string as key, b.png
  // would be loaded twice.
  EXPECT_EQ(cache.addImage(path("b.png")), byName);
  EXPECT_EQ(cache.getTextureForKey("b.png"), byName);
  Image image;
  EXPECT_TRUE(image.initWithFile("a.png"));
}

TEST_F(TextureCacheTest, MissingFileGivesNullAndOneLogLine) {
  LogCapture log;
  EXPECT_EQ(TextureCache::instance().addImage(path("missing.png")), nullptr);
  // Counts all captured lines, so a second message from a lower layer about the same file would
  // fail here too.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(TextureCache::instance().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyTexturesNothingElseHolds) {
  auto& cache = TextureCache::instance();
  RefPtr<Texture2D> held(cache.addImage(path("a.png")));
  cache.addImage(path("b.png"));
  cache.removeUnusedTextures();  // both are still in this frame's autorelease pool
  EXPECT_EQ(cache.getTextureCount(), 2u);

  AutoreleasePool::shared().drain();
  Runtime::instance().purgeCachedData();
  EXPECT_EQ(cache.getTextureCount(), 1u);
  EXPECT_EQ(cache.getTextureForKey(path("a.png")), held.get());
  EXPECT_EQ(cache.getTextureForKey(path("b.png")), nullptr);

  // A kept picture survives purges whether or not it is loaded yet; a name resolves to its file.
  FileUtils::instance().setContentRoot(folder.string());
  cache.keepThroughPurges({"b.png"});
  Texture2D* kept = cache.addImage(path("b.png"));
  held = nullptr;
  AutoreleasePool::shared().drain();
  Runtime::instance().purgeCachedData();
  EXPECT_EQ(cache.getTextureCount(), 1u);
  EXPECT_EQ(cache.getTextureForKey(path("b.png")), kept);
}

TEST_F(TextureCacheTest, PreloadedPicturesAreCachedWithTheirPixels) {
  // Decoded on the workers, cached on this thread; asking for one while its decode may still
  // run waits for it, so every way ends with the same single texture per file.
  auto& cache = TextureCache::instance();
  FileUtils::instance().setContentRoot(folder.string());
  // a.png is listed twice on purpose; the count of 2 further down shows that the repeat makes no
  // second texture.
  cache.preload({"a.png", "b.png", "a.png"});
  Texture2D* a = cache.addImage("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getImage().getPixel(2, 1), (Color4B{1, 2, 3, 4}));
  cache.finishPreloads();
  EXPECT_EQ(cache.getPreloadCount(), 0u);
  EXPECT_EQ(cache.getTextureCount(), 2u);
  EXPECT_EQ(cache.addImage("a.png"), a);
  Texture2D* b = cache.getTextureForKey("b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getPixelsWide(), 5);
  EXPECT_EQ(b->getImage().getPixel(4, 4), (Color4B{9, 9, 9, 9}));

  // Cached pictures are not decoded again.
  cache.preload({"a.png", "b.png"});
  // No finishPreloads comes in between, so a decode queued by mistake would still be counted here.
  EXPECT_EQ(cache.getPreloadCount(), 0u);
}

TEST_F(TextureCacheTest, PreloadsReachTheCacheInALaterStep) {
  Runtime::instance().reset();
  auto& cache = TextureCache::instance();
  cache.preload({path("b.png")});
  // Even if a worker is already done, the texture cannot be cached yet, because this thread has
  // run no step since the preload.
  EXPECT_EQ(cache.getTextureForKey(path("b.png")), nullptr);
  // The workers post to the main thread; a step runs what they posted. The bound only guards
  // against a hang.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cache.getPreloadCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
    Runtime::instance().step(0);
    std::this_thread::yield();
  }
  EXPECT_NE(cache.getTextureForKey(path("b.png")), nullptr);
}

TEST_F(TextureCacheTest, AStepCachesAboutItsUploadBudgetOfPreloadsAndTheRestFollow) {
  Runtime::instance().reset();
  // Four pictures of 4 MB: a step of a 6 MB budget takes two at most.
  std::vector<std::string> files;
  for (const char* name : {"w.png", "x.png", "y.png", "z.png"}) {
    ASSERT_TRUE(testing::solidImage(1024, 1024, {5, 6, 7, 8}).saveToPNG(path(name)));
    files.push_back(path(name));
  }
  static_assert(TextureCache::kUploadBytesPerStep > 4u << 20 &&
                TextureCache::kUploadBytesPerStep <= 8u << 20);
  auto& cache = TextureCache::instance();
  cache.preload(files);
  int steps = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cache.getTextureCount() < files.size() && std::chrono::steady_clock::now() < giveUp) {
    const size_t before = cache.getTextureCount();
    Runtime::instance().step(0);
    EXPECT_LE(cache.getTextureCount() - before, 2u);
    steps += cache.getTextureCount() > before;
    std::this_thread::yield();
  }
  EXPECT_EQ(cache.getTextureCount(), files.size());
  EXPECT_GE(steps, 2);
  EXPECT_EQ(cache.getPreloadCount(), 0u);
}

// Four pictures of 4 MB against 8 MB held at most: the workers hold back until the steps cache
// what they decoded, and a load of a picture waiting its turn does not wait for them.
TEST_F(TextureCacheTest, PreloadsHoldBackWhileTheirPixelsWouldPassTheLimit) {
  Runtime::instance().reset();
  static_assert(TextureCache::kMostHeldBytes == 8u << 20);
  std::vector<std::string> files;
  for (const char* name : {"w.png", "x.png", "y.png", "z.png"}) {
    ASSERT_TRUE(testing::solidImage(1024, 1024, {5, 6, 7, 8}).saveToPNG(path(name)));
    files.push_back(path(name));
  }
  auto& cache = TextureCache::instance();
  cache.preload(files);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cache.getHeldPreloadBytes() < TextureCache::kMostHeldBytes &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::yield();
  }
  for (int i = 0; i < 100; ++i) {  // no step: nothing is cached, nothing more is decoded
    EXPECT_LE(cache.getHeldPreloadBytes(), TextureCache::kMostHeldBytes);
    std::this_thread::yield();
  }
  EXPECT_EQ(cache.getTextureCount(), 0u);
  // Two are decoded and two wait; loading any of them now returns at once.
  for (const std::string& file : files) {
    Texture2D* texture = cache.addImage(file);
    ASSERT_NE(texture, nullptr) << file;
    EXPECT_EQ(texture->getPixelsWide(), 1024);
  }
  EXPECT_EQ(cache.getPreloadCount(), 0u);
  EXPECT_EQ(cache.getHeldPreloadBytes(), 0u);
}

TEST_F(TextureCacheTest, PreloadSkipsMissingFilesQuietlyAndTheLoadReportsThem) {
  LogCapture log;
  auto& cache = TextureCache::instance();
  cache.preload({path("missing.png")});
  cache.finishPreloads();
  EXPECT_EQ(log.lines().size(), 0u);
  // The failed preload must not swallow the error: the real request still returns null and logs
  // its own line.
  EXPECT_EQ(cache.addImage(path("missing.png")), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

class TextureCacheUploadTest : public testing::SceneRenderTest {
 protected:
  void TearDown() override {
    TextureCache::instance().removeAllTextures();
    FileUtils::resetInstance();
    std::filesystem::remove_all(folder);
    SceneRenderTest::TearDown();
  }
  // Only names the folder; the test creates it, as this fixture has no SetUp of its own.
  std::filesystem::path folder = testing::scratchPath("texture_cache_upload");
};

TEST_F(TextureCacheUploadTest, PreloadsAreUploadedAsTheyArriveAndLetGoOfTheirPixels) {
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(testing::solidImage(5, 5, {9, 9, 9, 9}).saveToPNG((folder / "b.png").string()));
  FileUtils::instance().setContentRoot(folder.string());
  auto& cache = TextureCache::instance();
  cache.preload({"b.png"});
  cache.finishPreloads();
  Texture2D* b = cache.getTextureForKey("b.png");
  ASSERT_NE(b, nullptr);
  // Nothing has been drawn yet, so a resource at this point shows that the upload happened on
  // arrival and not at first use.
  EXPECT_NE(b->getResource(), nullptr);
  EXPECT_FALSE(b->holdsPixels());
  EXPECT_EQ(b->getImage().getPixel(4, 4), (Color4B{9, 9, 9, 9}));  // read from the file again
}

}  // namespace
}  // namespace engine
