// SPDX-License-Identifier: MIT
#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Ties the scheduler, action manager and event dispatcher to one lazily created object and moves
// them forward a step at a time. The constructor hooks the action manager into the scheduler, so
// one scheduler update drives both. Scene changes go through setScene(), which hands the old scene
// to the autorelease pool, and a later drain lets it go. Of the runtime's state, the posted task
// queue alone is guarded by a mutex.
bool runtimeAlive = false;

constexpr Size kDefaultWinSize{720, 1280};

// Draining can release objects that autorelease others; drain until the pool is empty.
void drainCompletely() {
  // The cap of 16 rounds keeps objects that autorelease new ones as they die from looping here
  // forever.
  for (int round = 0; round < 16 && AutoreleasePool::shared().size() > 0; ++round)
    AutoreleasePool::shared().drain();
}

}  // namespace

Runtime& Runtime::instance() {
  static Runtime runtime;
  return runtime;
}

bool Runtime::alive() {
  return runtimeAlive;
}

Runtime::Runtime()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
  runtimeAlive = true;
  // The pool must outlive the runtime, whose destructor drains it: make sure it exists first.
  AutoreleasePool::shared();
  // kPrioritySystem is the lowest int, so actions advance before other per-frame callbacks.
  // unscheduleAll() spares that priority, which is why reset() need not register this again.
  scheduler_->scheduleUpdate(actionManager_.get(), Scheduler::kPrioritySystem, false,
                             [this](float dt) { actionManager_->update(dt); });
}

Runtime::~Runtime() {
  // The scene goes while the subsystems still exist, since members are destroyed after this body.
  // The flag falls last, so nodes freed by the drain still see a live runtime.
  setScene(nullptr);
  drainCompletely();
  runtimeAlive = false;
}

Rect Runtime::getSafeAreaRect() const {
  return hasSafeArea_ ? safeArea_ : Rect(Vec2(), winSize_);
}

void Runtime::setScene(Scene* scene) {
  if (scene == scene_) return;
  Scene* previous = scene_;
  if (scene) scene->retain();
  // Switched before any scene callback runs: code called from onExit() or onEnter() already gets
  // the new scene from getRunningScene().
  scene_ = scene;
  if (previous) {
    if (previous->isRunning()) previous->onExit();
    previous->cleanup();
    previous->autorelease();  // freed at the end of the frame, like a removed child
  }
  if (scene) scene->onEnter();
}

void Runtime::runWithScene(Scene* scene) {
  if (!scene) {
    log("engine: runWithScene with a null scene ignored");
    return;
  }
  setScene(scene);
}

void Runtime::step(float dt) {
  dt = std::max(0.0f, dt);  // also turns NaN into 0: the clock never runs backwards
  runPostedWork();
  if (animating_) {
    scheduler_->update(dt);
    totalTime_ += dt;
    if (renderer_ && scene_) {
      RefPtr<Scene> scene(scene_);  // a render hook may not replace the scene under us
      if (frameRenderer_) {
        frameRenderer_(*renderer_, *scene);
      } else {
        drawFrame(*renderer_, *scene);
      }
    }
  }
  // Counts steps taken while the animation is stopped too, unlike totalTime_.
  ++frameCount_;
  AutoreleasePool::shared().drain();
}

void Runtime::drawFrame(Renderer& renderer, Scene& scene) const {
  renderer.beginFrame(winSize_, Color4B{0, 0, 0, 255});
  scene.visit(renderer, AffineTransform::identity(), 255, Color3B::white());
  renderer.endFrame();
}

void Runtime::post(std::function<void()> task) {
  if (!task) return;
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(task));
}

void Runtime::runPostedWork() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(postedMutex_);
    // Taking the whole queue lets the tasks run without the lock, so a task may itself call
    // post(); what it posts waits for the next step.
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

void Runtime::setAnimationInterval(float seconds) {
  if (seconds > 0) animationInterval_ = seconds;
}

void Runtime::setFrameRenderer(FrameRenderer frameRenderer) {
  frameRenderer_ = std::move(frameRenderer);
}

int Runtime::addPurgeHook(std::function<void()> hook) {
  int id = nextPurgeHookId_++;
  // Ids only grow and the map is sorted by id, which gives purgeCachedData() its registration
  // order.
  purgeHooks_[id] = std::move(hook);
  return id;
}

void Runtime::removePurgeHook(int id) {
  purgeHooks_.erase(id);
}

void Runtime::purgeCachedData() {
  // A hook may remove hooks; iterate over a copy.
  auto hooks = purgeHooks_;
  for (auto& [id, hook] : hooks)
    if (hook) hook();
}

void Runtime::reset() {
  // The scene leaves first, so its exit and cleanup still find their listeners, actions and timers
  // in place. The closing drain frees what these steps autoreleased.
  setScene(nullptr);
  eventDispatcher_->removeAllEventListeners();
  actionManager_->removeAllActions();
  scheduler_->unscheduleAll();
  {
    std::lock_guard lock(postedMutex_);
    posted_.clear();
  }
  winSize_ = kDefaultWinSize;
  hasSafeArea_ = false;
  safeArea_ = Rect();
  animating_ = true;
  animationInterval_ = 1.0f / 60;
  totalTime_ = 0;
  frameCount_ = 0;
  renderer_ = nullptr;
  frameRenderer_ = nullptr;
  Node::forgetReportedMissingNodes();
  drainCompletely();
}

}  // namespace engine
