// SPDX-License-Identifier: MIT
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/clock.h"

namespace engine {

// Keeps each callback as a shared record listed twice: in updates_ or timers_, which set the
// running order, and in byTarget_, which finds a target's callbacks for cancelling and pausing.
// update() walks copies of the ordered lists, so callbacks can change the real ones. cancel()
// flags the record and drops it from byTarget_ at once, while compact() sweeps the ordered lists,
// after the outermost update() if one is running.
struct Scheduler::Timer {
  const void* target = nullptr;
  std::string key;  // empty for per-frame callbacks
  Callback callback;
  double interval = 0;
  double delay = 0;
  unsigned repeat = 0;  // further calls after the first; kRepeatForever for no end
  int priority = 0;
  bool perFrame = false;
  // While true, elapsed is measured against delay instead of interval.
  bool waitingForDelay = false;
  bool paused = false;
  bool cancelled = false;
  unsigned calls = 0;
  // Time not yet paid out in calls. The remainder stays after a call, so late calls do not add up
  // to drift.
  double elapsed = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
  if (!target || key.empty() || !callback) {
    log("engine: schedule with %s ignored", !target       ? "a null target"
                                            : key.empty() ? "an empty key"
                                                          : "no callback");
    return;
  }
  // The replacement starts from zero elapsed time and goes to the end of timers_, losing the old
  // timer's place in the order.
  unschedule(key, target);
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->key = key;
  timer->callback = std::move(callback);
  timer->interval = std::max(0.0f, interval);
  timer->delay = std::max(0.0f, delay);
  timer->waitingForDelay = delay > 0;
  timer->repeat = repeat;
  // A target paused earlier stays paused for timers it gains afterwards.
  timer->paused = paused || pausedTargets_.contains(target);
  addTimer(std::move(timer));
}

void Scheduler::schedule(Callback callback, const void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
  if (!target || !callback) {
    log("engine: scheduleUpdate with %s ignored", !target ? "a null target" : "no callback");
    return;
  }
  unscheduleUpdate(target);
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->callback = std::move(callback);
  timer->priority = priority;
  timer->perFrame = true;
  timer->repeat = kRepeatForever;
  timer->paused = paused || pausedTargets_.contains(target);
  addTimer(std::move(timer));
}

void Scheduler::addTimer(std::shared_ptr<Timer> timer) {
  byTarget_[timer->target].push_back(timer);
  if (timer->perFrame) {
    // upper_bound lands after equal priorities, so these run in registration order: a new 0 among
    // -1, 0, 5 goes between 0 and 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), timer->priority,
                               [](int p, const auto& t) { return p < t->priority; });
    updates_.insert(at, std::move(timer));
  } else {
    timers_.push_back(std::move(timer));
  }
}

void Scheduler::cancel(const std::shared_ptr<Timer>& timer) {
  if (timer->cancelled) return;
  timer->cancelled = true;
  auto it = byTarget_.find(timer->target);
  if (it != byTarget_.end()) {
    // This changes the vector callers look timers up in, and the next line may destroy it. Callers
    // therefore return right after cancelling or loop over a copy.
    std::erase(it->second, timer);
    if (it->second.empty()) byTarget_.erase(it);
  }
  needsCompact_ = true;
  // During an update the sweep is left to its end, one pass however many timers were cancelled.
  if (!updating_) compact();
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (const auto& timer : it->second) {
    if (!timer->perFrame && timer->key == key) {
      // Passes a separate pointer because `timer` refers to an element of the very vector cancel()
      // erases from; std::erase would be comparing against a value that shifts under it.
      cancel(std::shared_ptr<Timer>(timer));
      return;
    }
  }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const auto& t) { return !t->perFrame && t->key == key; });
}

void Scheduler::unscheduleUpdate(const void* target) {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (const auto& timer : it->second) {
    if (timer->perFrame) {
      cancel(std::shared_ptr<Timer>(timer));
      return;
    }
  }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  // Targets are bare addresses, so the pause must be forgotten here or a new object at the same
  // address would start paused.
  pausedTargets_.erase(target);
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  std::vector<std::shared_ptr<Timer>> timers = it->second;
  for (const auto& timer : timers) cancel(timer);
}

void Scheduler::unscheduleAll() {
  std::vector<std::shared_ptr<Timer>> all = timers_;
  for (const auto& timer : updates_)
    if (timer->priority != kPrioritySystem) all.push_back(timer);
  for (const auto& timer : all) cancel(timer);
  pausedTargets_.clear();
}

void Scheduler::pauseTarget(const void* target) {
  // Remembered even when the target has no timers yet; both schedule paths consult this set.
  pausedTargets_.insert(target);
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  for (const auto& timer : it->second) timer->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  pausedTargets_.erase(target);
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return;
  // This also starts timers that were scheduled with `paused` true, as the same flag holds both
  // kinds of pause.
  for (const auto& timer : it->second) timer->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  return pausedTargets_.contains(target);
}

namespace {

// Calls the timer's callback; returns false once the timer has made its last call.
bool fire(Scheduler::Callback& callback, unsigned& calls, unsigned repeat, float dt) {
  // Keep the callback alive even if it unschedules its own timer.
  Scheduler::Callback keep = callback;
  keep(dt);
  ++calls;
  // With repeat 2 the first and second calls return true and the third returns false, three calls
  // in all.
  return repeat == Scheduler::kRepeatForever || calls <= repeat;
}

}  // namespace

void Scheduler::update(float dt) {
  // A callback may call update() again; only the outermost call clears the flag and compacts.
  bool outer = !updating_;
  updating_ = true;
  // With 0 as the first argument, std::max also returns 0 for NaN, which would otherwise stick in
  // every elapsed sum.
  dt = std::max(0.0f, dt);

  std::vector<std::shared_ptr<Timer>> perFrame = updates_;
  for (const auto& timer : perFrame) {
    // Tested at each timer's turn, so a callback can still cancel or pause one that comes later in
    // the same frame.
    if (timer->cancelled || timer->paused) continue;
    Callback keep = timer->callback;
    keep(dt);
  }

  std::vector<std::shared_ptr<Timer>> timed = timers_;
  for (const auto& timerPtr : timed) {
    Timer& timer = *timerPtr;
    if (timer.cancelled || timer.paused) continue;
    timer.elapsed += dt;
    bool alive = true;
    if (timer.waitingForDelay) {
      if (timer.elapsed + kTimeEpsilon < timer.delay) continue;
      // The excess counts towards the first interval. With delay 0.5, interval 0.2 and a single
      // step of 1.0, the delayed call gets 0.5, the loop below makes two calls of 0.2, and 0.1 is
      // carried over.
      timer.elapsed -= timer.delay;
      timer.waitingForDelay = false;
      alive = fire(timer.callback, timer.calls, timer.repeat, static_cast<float>(timer.delay));
      // A per-frame timer's delayed call stands for this frame.
      if (timer.interval <= 0) timer.elapsed = 0;
    } else if (timer.interval <= 0) {
      // Interval 0 means one call per update, even when dt is 0, with nothing carried over.
      timer.elapsed = 0;
      alive = fire(timer.callback, timer.calls, timer.repeat, dt);
    }
    // The flags are read again after each call, so a callback that cancels or pauses its own timer
    // stops the catching up. A paused timer keeps its leftover time for when it resumes.
    while (alive && timer.interval > 0 && !timer.cancelled && !timer.paused &&
           timer.elapsed + kTimeEpsilon >= timer.interval) {
      timer.elapsed -= timer.interval;
      alive = fire(timer.callback, timer.calls, timer.repeat, static_cast<float>(timer.interval));
    }
    if (!alive) cancel(timerPtr);
  }

  if (outer) {
    updating_ = false;
    if (needsCompact_) compact();
  }
}

void Scheduler::compact() {
  auto cancelled = [](const std::shared_ptr<Timer>& t) { return t->cancelled; };
  // erase_if keeps the remaining elements in order, so updates_ stays sorted by priority.
  std::erase_if(updates_, cancelled);
  std::erase_if(timers_, cancelled);
  needsCompact_ = false;
}

}  // namespace engine
