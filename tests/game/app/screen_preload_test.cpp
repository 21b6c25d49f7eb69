// SPDX-License-Identifier: MIT
#include "game/app/screen_preload.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "game/support/game_harness.h"

namespace {

using ScreenPreloadTest = GameTest;

// A picture that a screen's build has to decode itself is remembered for that screen, and the next
// preloadScreen for it decodes the picture ahead.
TEST_F(ScreenPreloadTest, PicturesABuildDecodedItselfAreDecodedAheadOnTheNextVisit) {
  engine::TextureCache& cache = engine::TextureCache::instance();
  game.addPicture("extra/spotlight.png", 8, 8);
  const size_t before = cache.getDecodedOnRequestCount();
  {
    engine::LogCapture log;
    {
      // The recorder notes decodes for as long as it lives. It ends before the log is read, and
      // the capture around it is still open to catch its line.
      const ScreenBuildRecorder recorder(SCENE_SHOW);
      ASSERT_NE(cache.addImage("extra/spotlight.png"), nullptr);
    }
    EXPECT_EQ(log.count("screen: the build of screen 10 decoded 1 pictures itself, the first "), 1);
  }
  EXPECT_EQ(cache.getDecodedOnRequestCount(), before + 1);
  // Draining and purging empty the cache of this picture, so finding it later can only be the work
  // of preloadScreen.
  engine::AutoreleasePool::shared().drain();
  engine::Runtime::instance().purgeCachedData();
  ASSERT_EQ(cache.getTextureForKey("extra/spotlight.png"), nullptr);

  preloadScreen(SCENE_MAP);  // another screen: not its picture
  cache.finishPreloads();
  EXPECT_EQ(cache.getTextureForKey("extra/spotlight.png"), nullptr);
  preloadScreen(SCENE_SHOW);
  cache.finishPreloads();
  EXPECT_NE(cache.getTextureForKey("extra/spotlight.png"), nullptr);
  // Outside a build nothing is noted.
  cache.addImage("common/hei.png");
  engine::AutoreleasePool::shared().drain();
  engine::Runtime::instance().purgeCachedData();
  preloadScreen(SCENE_SHOW);
  cache.finishPreloads();
  EXPECT_EQ(cache.getTextureForKey("common/hei.png"), nullptr);
}

}  // namespace
