// SPDX-License-Identifier: MIT
#include "engine/core/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scheduler.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

// Records the frame calls; draws nothing.
class RecordingRenderer : public Renderer {
 public:
  explicit RecordingRenderer(std::vector<std::string>* log) : log_(log) {}
  void beginFrame(Size, Color4B) override { log_->push_back("begin"); }
  void endFrame() override { log_->push_back("end"); }
  void drawTriangles(Texture2D*, std::span<const Vertex>, std::span<const int>,
                     BlendMode) override {}
  bool beginTarget(Texture2D&, bool) override { return false; }
  void endTarget() override {}
  Image readPixels() override { return Image(); }
  void captureFrame(std::function<void(const Image&)>) override {}
  Size getOutputSize() const override { return Size(); }

 private:
  std::vector<std::string>* log_;
};

// A node whose draw() and destructor write to a log.
class Probe : public Node {
 public:
  static Probe* create(std::vector<std::string>* log, const std::string& name) {
    // The log is set before init and the node is returned autoreleased, so a probe that nobody
    // retains goes at the next drain.
    return createAutoreleased<Probe>([&](Probe& p) {
      p.log_ = log;
      p.setName(name);
      return p.init();
    });
  }
  // Writes on destruction, so the log must still exist when the last probe goes.
  ~Probe() override { log_->push_back("free " + getName()); }
  // The opacity passed in already includes that of the parents, so it can be lower than the node's
  // own.
  void draw(Renderer&, const AffineTransform&, uint8_t opacity, const Color3B&) override {
    log_->push_back("draw " + getName() + " " + std::to_string(opacity));
  }

 private:
  std::vector<std::string>* log_ = nullptr;
};

// The log outlives the scene (freed in TearDown), so probes may write to it to the end.
class RuntimeTest : public testing::EngineTest {
 protected:
  std::vector<std::string> log;
  RecordingRenderer renderer{&log};
};

TEST_F(RuntimeTest, StepRunsPostedWorkThenClockThenDrawingThenDrain) {
  Runtime& runtime = Runtime::instance();
  runtime.setRenderer(&renderer);
  Probe* shown = Probe::create(&log, "shown");
  shown->setOpacity(128);
  scene->addChild(shown);
  // With delay 0 the timer fires in the clock part of the very next step, after the posted work.
  shown->scheduleOnce([&](float) { log.push_back("timer"); }, 0, "t");
  runtime.post([&] {
    log.push_back("posted");
    Probe::create(&log, "temp");  // never added: freed by this frame's drain
  });
  runtime.step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "timer", "begin", "draw shown 128", "end",
                                           "free temp"}));
  EXPECT_NEAR(runtime.getTotalTime(), 0.1, 1e-6);
  EXPECT_EQ(runtime.getFrameCount(), 1u);
}

TEST_F(RuntimeTest, DrawingSkipsInvisibleSubtreesAndCascadesOpacity) {
  Runtime::instance().setRenderer(&renderer);
  Probe* box = Probe::create(&log, "box");
  box->setOpacity(128);
  Probe* behind = Probe::create(&log, "behind");
  Probe* front = Probe::create(&log, "front");
  Probe* hidden = Probe::create(&log, "hidden");
  hidden->setVisible(false);
  hidden->addChild(Probe::create(&log, "inHidden"));
  // A child at order -1 is drawn before its parent and one at 1 after it, hence behind, box,
  // front. The children's own opacity is left alone, so they show the 128 of box.
  box->addChild(front, 1);
  box->addChild(behind, -1);
  box->addChild(hidden);
  scene->addChild(box);
  steps({0.016f});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "draw behind 128", "draw box 128",
                                           "draw front 128", "end"}));
}

TEST_F(RuntimeTest, PostIsSafeFromOtherThreads) {
  int ran = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // A plain int is enough: the increments run inside step on the main thread, and the workers
      // just queue them.
      for (int i = 0; i < 250; ++i) Runtime::instance().post([&] { ++ran; });
    });
  // Joining makes sure that all 4 × 250 = 1000 calls are queued before the step below.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ran, 0);  // only the main thread's step runs posted work
  steps({0.016f});
  EXPECT_EQ(ran, 1000);
}

TEST_F(RuntimeTest, WorkPostedWhileRunningPostedWorkWaitsForTheNextStep) {
  std::vector<int> order;
  Runtime::instance().post([&] {
    order.push_back(1);
    // Posted while the queue is being run, so it waits; a task that posts itself again cannot keep
    // one step going for ever.
    Runtime::instance().post([&] { order.push_back(3); });
  });
  Runtime::instance().post([&] { order.push_back(2); });
  steps({0.016f});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  steps({0.016f});
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RuntimeTest, StoppedAnimationFreezesTheClock) {
  Runtime& runtime = Runtime::instance();
  runtime.setRenderer(&renderer);
  Node* node = Node::create();
  scene->addChild(node);
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, 0, "tick");
  runtime.stopAnimation();
  EXPECT_FALSE(runtime.isAnimating());
  bool posted = false;
  runtime.post([&] { posted = true; });
  // Stopped steps still run posted work, but no timer and no drawing, and the total time stays 0.
  steps(3, 0.1f);
  EXPECT_TRUE(posted);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(runtime.getTotalTime(), 0);
  runtime.startAnimation();
  steps(1, 0.1f);
  // One tick, not four: the steps made while stopped are not caught up.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(RuntimeTest, ReplacingTheSceneExitsAndCleansTheOldOne) {
  Node* node = Node::create();
  scene->addChild(node);
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, 0, "tick");
  Scene* next = Scene::create();
  Runtime::instance().runWithScene(next);
  EXPECT_EQ(Runtime::instance().getRunningScene(), next);
  EXPECT_FALSE(scene->isRunning());
  EXPECT_TRUE(next->isRunning());
  // This step would run the old node's timer if the scene change had left it active.
  steps({0.1f});
  EXPECT_EQ(ticks, 0);
  LogCapture capture;
  // A null scene is refused with one log line, and the running scene stays.
  Runtime::instance().runWithScene(nullptr);
  EXPECT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(Runtime::instance().getRunningScene(), next);
}

TEST_F(RuntimeTest, WindowSafeAreaAndPurgeHooks) {
  Runtime& runtime = Runtime::instance();
  EXPECT_EQ(runtime.getWinSize(), Size(720, 1280));
  runtime.setWinSize(Size(600, 1000));
  EXPECT_EQ(runtime.getSafeAreaRect(), Rect(0, 0, 600, 1000));  // follows the window
  // Until here the area was the full window; from now on the value set by hand counts.
  runtime.setSafeAreaRect(Rect(0, 0, 600, 950));
  EXPECT_EQ(runtime.getSafeAreaRect(), Rect(0, 0, 600, 950));

  std::string calls;
  int a = runtime.addPurgeHook([&] { calls += "a"; });
  int b = runtime.addPurgeHook([&] { calls += "b"; });
  // Hooks run in the order they were added: ab now, then b alone once a is removed, which makes
  // abb.
  runtime.purgeCachedData();
  runtime.removePurgeHook(a);
  runtime.purgeCachedData();
  runtime.removePurgeHook(b);
  EXPECT_EQ(calls, "abb");

  // Reset brings back the default window size and drops the safe area set by hand along with the
  // running scene.
  runtime.reset();
  EXPECT_EQ(runtime.getWinSize(), Size(720, 1280));
  EXPECT_EQ(runtime.getSafeAreaRect(), Rect(0, 0, 720, 1280));
  EXPECT_EQ(runtime.getRunningScene(), nullptr);
}

}  // namespace
}  // namespace engine
