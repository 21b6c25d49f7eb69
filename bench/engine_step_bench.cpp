#include <benchmark/benchmark.h>

#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// step() of a scene of 2,000 nodes, each turning forever (a repeated rotation), at 60 frames a
// second.
void BM_StepWithRunningActions(benchmark::State& state) {
  Runtime& runtime = Runtime::instance();
  runtime.reset();
  Scene* scene = Scene::create();
  runtime.runWithScene(scene);
  const int nodes = static_cast<int>(state.range(0));
  for (int i = 0; i < nodes; ++i) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 16);
    scene->addChild(node);
    node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  }
  runtime.step(0);
  for (auto _ : state) runtime.step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * nodes);
  runtime.reset();
}
BENCHMARK(BM_StepWithRunningActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
