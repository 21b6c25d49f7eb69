// SPDX-License-Identifier: MIT
// Drawing on the headless target (SDL's offscreen driver, Mesa llvmpipe): a frame of 300
// sprites at 720 x 1280, and re-texturing a 512 x 512 sprite from an image as the painting pass
// does 20 times a second (in place, compared with building a new texture each time). Every
// frame is waited for (the rasteriser has finished it), and the process's memory is reported.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/render/frame.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

using namespace engine;

// Resident and peak resident memory of the process, in MB.
void reportMemory(benchmark::State& state) {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["rss_MB"] = double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

std::unique_ptr<SdlRenderer> headless(int width, int height) {
  SdlRendererOptions options;
  options.headless = true;
  options.pixelWidth = width;
  options.pixelHeight = height;
  return SdlRenderer::create(options);
}

Image picture(int side, uint8_t shade) {
  Image image(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y,
                     {shade, uint8_t(x * 255 / side), uint8_t(y * 255 / side),
                      uint8_t((x + y) % 2 ? 255 : 160)});
  return image;
}

// One runtime step (update, draw, present) of a full-screen backdrop and 300 sprites of 96 x 96
// points from four shared textures, rotated and scaled, half of them translucent.
void BM_Frame300Sprites(benchmark::State& state) {
  auto renderer = headless(720, 1280);
  if (!renderer) {
    state.SkipWithError("no headless OpenGL renderer");
    return;
  }
  Runtime& runtime = Runtime::instance();
  runtime.reset();
  runtime.setWinSize(Size(720, 1280));
  attachRenderer(renderer.get());
  Scene* scene = Scene::create();
  runtime.runWithScene(scene);
  Sprite* backdrop = Sprite::createWithImage(picture(64, 40));
  backdrop->setAnchorPoint(Vec2(0, 0));
  backdrop->setScale(720 / 64.0f, 1280 / 64.0f);
  scene->addChild(backdrop);
  Texture2D* textures[4];
  for (int i = 0; i < 4; ++i)
    textures[i] = Texture2D::createWithImage(picture(96, uint8_t(60 * i)));
  Random random(1);
  for (int i = 0; i < 300; ++i) {
    Sprite* sprite = Sprite::createWithTexture(textures[i % 4]);
    sprite->setPosition(random.range(0, 720), random.range(0, 1280));
    sprite->setRotation(random.range(0, 360));
    sprite->setScale(random.range(0.5f, 1.5f));
    sprite->setOpacity(i % 2 ? 255 : 128);
    scene->addChild(sprite);
  }
  runtime.step(0);
  renderer->finish();
  for (auto _ : state) {
    runtime.step(1.0f / 60);
    renderer->finish();
  }
  state.SetItemsProcessed(state.iterations() * 301);
  reportMemory(state);
  runtime.reset();
}
BENCHMARK(BM_Frame300Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replacing the pixels of a 512 x 512 texture and drawing it once (the upload happens there).
void BM_UpdateTexture512(benchmark::State& state) {
  auto renderer = headless(512, 512);
  if (!renderer) {
    state.SkipWithError("no headless OpenGL renderer");
    return;
  }
  Image images[2] = {picture(512, 10), picture(512, 200)};
  bool inPlace = state.range(0) == 1;
  RefPtr<Texture2D> texture(Texture2D::createWithImage(images[0]));
  int frame = 0;
  for (auto _ : state) {
    const Image& next = images[++frame % 2];
    if (inPlace) {
      texture->update(next);
    } else {
      texture = RefPtr<Texture2D>(Texture2D::createWithImage(next));
      AutoreleasePool::shared().drain();
    }
    renderer->beginFrame(Size(512, 512), {0, 0, 0, 255});
    renderer->drawTexture(texture.get(), AffineTransform::identity(), Rect(0, 0, 512, 512),
                          {255, 255, 255, 255}, BlendMode::Normal);
    renderer->endFrame();
    renderer->finish();
  }
  reportMemory(state);
  state.SetBytesProcessed(state.iterations() * int64_t(images[0].getDataLen()));
  state.SetLabel(inPlace ? "update in place" : "new texture each time");
}
BENCHMARK(BM_UpdateTexture512)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
