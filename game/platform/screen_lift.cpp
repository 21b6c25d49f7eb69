// SPDX-License-Identifier: MIT
#include "game/platform/screen_lift.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "game/app/bg_layer.h"
#include "game/app/main_layer.h"

namespace {

// The slide is timed by the runtime's scheduler, not by the layers' own actions: the show's
// you-may-like popup pauses what the main layer holds, and a lift must finish all the same.
constexpr const char* kKey = "screen_lift";
const int kTarget = 0;

struct Slide {
  float from = 0;
  float to = 0;
  float elapsed = 0;
};
Slide slide;

void place(float y) {
  if (MivoMainLayer* main = MivoMainLayer::getInstance()) main->setPositionY(y);
  if (MivoBgLayer* bg = MivoBgLayer::getInstance()) bg->setPositionY(y);
}

void step(float dt) {
  engine::Runtime& runtime = engine::Runtime::instance();
  if (runtime.getEventDispatcher().isAnyTouchDown()) return;
  slide.elapsed = std::min(kScreenLiftTime, slide.elapsed + dt);
  const float t = slide.elapsed / kScreenLiftTime;
  const float eased = t * t * (3 - 2 * t);
  place(slide.from + (slide.to - slide.from) * eased);
  if (slide.elapsed >= kScreenLiftTime) runtime.getScheduler().unschedule(kKey, &kTarget);
}

}  // namespace

void liftScreenLayers(float y) {
  MivoMainLayer* main = MivoMainLayer::getInstance();
  const float now = main ? main->getPositionY() : y;
  engine::Scheduler& scheduler = engine::Runtime::instance().getScheduler();
  if (now == y) {
    scheduler.unschedule(kKey, &kTarget);
    place(y);
    return;
  }
  slide = {now, y, 0};
  scheduler.schedule(step, &kTarget, 0, false, kKey);
}
