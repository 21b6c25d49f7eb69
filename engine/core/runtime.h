// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// The process-wide engine state: window, running scene, clock and the frame step.
//
// One frame is step(dt), in this order:
//   1. work posted with post() (from any thread) since the last step, in posting order;
//   2. the scheduler, which first runs the action manager, then per-frame updates, then timed
//      callbacks (skipped while the animation is stopped: the simulated clock stands still);
//   3. drawing of the running scene, when a renderer is attached: beginFrame over the window
//      size cleared to black, scene->visit(...), endFrame (setFrameRenderer replaces this);
//   4. the autorelease drain: objects created this frame and not retained are freed.
// Input is not queued: the EventDispatcher's dispatch calls deliver at once on the calling
// (main) thread; a host on another thread posts them.
class Runtime {
 public:
  // Draws one frame of `scene` with `renderer`, in place of the default frame of step().
  using FrameRenderer = std::function<void(Renderer& renderer, Scene& scene)>;

  static Runtime& instance();
  // False once the runtime has been destroyed at process exit (nodes that die later check it).
  static bool alive();

  Size getWinSize() const { return winSize_; }
  void setWinSize(const Size& size) { winSize_ = size; }
  // The part of the window clear of notches and rounded corners; the whole window unless set.
  Rect getSafeAreaRect() const;
  void setSafeAreaRect(const Rect& rect) {
    safeArea_ = rect;
    hasSafeArea_ = true;
  }

  // Makes `scene` the running scene (retained); the previous one exits and is cleaned up.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene) { runWithScene(scene); }
  Scene* getRunningScene() const { return scene_; }

  // One frame of dt seconds (see the class comment).
  void step(float dt);
  // Queues `task` to run on the main thread at the start of the next step. Thread-safe.
  void post(std::function<void()> task);

  // Stops / restarts the frame loop (the app went to the background / came back). While
  // stopped, step() still runs posted work and the drain but neither advances the clock nor
  // draws.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Seconds per frame the host aims for (1/60 by default).
  void setAnimationInterval(float seconds);
  float getAnimationInterval() const { return animationInterval_; }

  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actionManager_; }
  EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

  // Attaches the renderer step() draws with (not owned; null detaches).
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }
  void setFrameRenderer(FrameRenderer frameRenderer);
  // The default frame: beginFrame over the window size cleared to black, the scene, endFrame.
  void drawFrame(Renderer& renderer, Scene& scene) const;

  // Registers a function that frees cached data (textures, ...); returns an id for removal.
  int addPurgeHook(std::function<void()> hook);
  void removePurgeHook(int id);
  // Calls every purge hook, in registration order.
  void purgeCachedData();

  // Simulated seconds advanced by step() since start or reset().
  double getTotalTime() const { return totalTime_; }
  uint64_t getFrameCount() const { return frameCount_; }

  // A fresh state for tests: the running scene exits and is released, all scheduled callbacks,
  // actions, listeners and posted work are dropped, the clock is zeroed, the window is
  // 720 x 1280 with no separate safe area, the renderer is detached and the autorelease pool is
  // drained. Purge hooks stay (they belong to process-wide caches).
  void reset();

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  Runtime();
  ~Runtime();
  void runPostedWork();
  void setScene(Scene* scene);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;

  Size winSize_{720, 1280};
  Rect safeArea_;
  bool hasSafeArea_ = false;
  Scene* scene_ = nullptr;  // retained
  bool animating_ = true;
  float animationInterval_ = 1.0f / 60;
  double totalTime_ = 0;
  uint64_t frameCount_ = 0;

  Renderer* renderer_ = nullptr;
  FrameRenderer frameRenderer_;

  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;

  std::map<int, std::function<void()>> purgeHooks_;
  int nextPurgeHookId_ = 1;
};

}  // namespace engine
