// SPDX-License-Identifier: MIT
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Calls functions on the simulated clock. Every callback belongs to a target (any address,
// usually a node) and, for timed callbacks, a key unique within that target.
//
// Timing is exact: a timer's elapsed time is carried from step to step, so a callback every
// 0.05 s fires exactly 20 times in one simulated second whatever the step sizes, several
// times in one step when the step is longer than the interval. Each call receives the time
// it stands for: the interval, the delay for a delayed first call, or the frame's dt for
// per-frame callbacks (interval 0).
//
// Order within update(dt): per-frame update callbacks by priority (lowest first; the action
// manager runs at kPrioritySystem), then timed callbacks in the order they were scheduled.
// Scheduling, unscheduling, pausing or destroying targets from inside a callback is safe; a
// callback scheduled during update() first runs in the next update().
class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;
  // `repeat` value for a timer that never ends.
  static constexpr unsigned kRepeatForever = UINT_MAX;
  static constexpr int kPrioritySystem = INT_MIN;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls `callback` every `interval` seconds (0 = every frame), first after `delay` when
  // delay > 0, `repeat` + 1 times in all. Re-scheduling an existing key replaces that timer.
  // An empty key or null target is logged and ignored.
  void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                bool paused, const std::string& key);
  // Calls `callback` every `interval` seconds until unscheduled.
  void schedule(Callback callback, const void* target, float interval, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, const void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  // Calls `callback` every frame with dt (one per target; a second call replaces it).
  void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(const void* target);

  // Removes the target's timers and its per-frame callback.
  void unscheduleAllForTarget(const void* target);
  // Removes everything except callbacks at kPrioritySystem.
  void unscheduleAll();

  // A paused target's callbacks do not run and their time does not advance.
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  void update(float dt);

 private:
  struct Timer;
  void addTimer(std::shared_ptr<Timer> timer);
  void cancel(const std::shared_ptr<Timer>& timer);
  void compact();

  std::vector<std::shared_ptr<Timer>> updates_;  // per-frame callbacks, sorted by priority
  std::vector<std::shared_ptr<Timer>> timers_;   // timed callbacks, in scheduling order
  std::unordered_map<const void*, std::vector<std::shared_ptr<Timer>>> byTarget_;
  std::unordered_set<const void*> pausedTargets_;
  bool updating_ = false;
  bool needsCompact_ = false;
};

}  // namespace engine
