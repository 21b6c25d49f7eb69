// SPDX-License-Identifier: MIT
// The engine's own work per frame: actions, traversal and the vertices of every sprite handed
// to a renderer that draws nothing (so the rasteriser's time is left out), and tree changes.
#include <benchmark/benchmark.h>

#include "bench/null_renderer.h"
#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/render/frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

using namespace engine;

// step() of a scene of 2,000 sprites, each turning forever (a repeated rotation), at 60 frames
// a second, drawn by a renderer that only counts what it is given.
void BM_StepWithRunningActions(benchmark::State& state) {
  Runtime& runtime = Runtime::instance();
  runtime.reset();
  bench::NullRenderer renderer;
  attachRenderer(&renderer);
  Scene* scene = Scene::create();
  runtime.runWithScene(scene);
  Image pixels(16, 16);
  RefPtr<Texture2D> texture(Texture2D::createWithImage(pixels));
  const int nodes = static_cast<int>(state.range(0));
  for (int i = 0; i < nodes; ++i) {
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 16);
    scene->addChild(sprite);
    sprite->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  }
  runtime.step(0);
  const int64_t before = renderer.triangles();
  for (auto _ : state) runtime.step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * nodes);
  state.counters["triangles/frame"] =
      double(renderer.triangles() - before) / double(std::max<int64_t>(1, state.iterations()));
  runtime.reset();
}
BENCHMARK(BM_StepWithRunningActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Removing every child of a node with many children, and the frame's drain that frees them.
void BM_RemoveAllChildren(benchmark::State& state) {
  Runtime& runtime = Runtime::instance();
  runtime.reset();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    RefPtr<Node> parent(Node::create());
    for (int i = 0; i < count; ++i) parent->addChild(Node::create());
    AutoreleasePool::shared().drain();
    state.ResumeTiming();
    parent->removeAllChildren();
    AutoreleasePool::shared().drain();
  }
  state.SetItemsProcessed(state.iterations() * count);
  runtime.reset();
}
BENCHMARK(BM_RemoveAllChildren)->Arg(1000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
