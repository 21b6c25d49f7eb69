#include <benchmark/benchmark.h>

#include "engine/actions/action.h"
#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Turns its target forever at a fixed speed: the cheapest repeating action, so the figure is
// the cost of the step machinery (scheduler, action manager, pool drain) for each node.
class Spin : public ActionInterval {
 public:
  static Spin* create() {
    auto* spin = new Spin();
    spin->initWithDuration(1);
    spin->autorelease();
    return spin;
  }
  float step(float dt) override {
    target_->setRotation(target_->getRotation() + 90 * dt);
    return 0;
  }
  bool isDone() const override { return false; }
};

// step() of a scene of 2,000 nodes, each running a repeating action, at 60 frames a second.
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
    node->runAction(Spin::create());
  }
  runtime.step(0);
  for (auto _ : state) runtime.step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * nodes);
  runtime.reset();
}
BENCHMARK(BM_StepWithRunningActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
