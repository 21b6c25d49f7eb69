// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"

namespace engine::testing {

// A fresh runtime with a running scene; reset again afterwards so no test leaks into the next.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::instance().reset();
    scene = Scene::create();
    Runtime::instance().runWithScene(scene);
  }
  void TearDown() override { Runtime::instance().reset(); }

  // One frame per listed step size.
  static void steps(std::initializer_list<float> sizes) {
    for (float dt : sizes) Runtime::instance().step(dt);
  }
  // `count` frames of `dt`.
  static void steps(int count, float dt) {
    for (int i = 0; i < count; ++i) Runtime::instance().step(dt);
  }

  Scene* scene = nullptr;
};

// An interval action that records what the base class hands it.
class ProbeAction : public ActionInterval {
 public:
  static ProbeAction* create(float duration) {
    auto* action = new ProbeAction();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
  }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++starts;
  }
  void update(float t) override {
    lastT = t;
    ++updates;
    if (t == 1.0f) ++ends;
  }
  void stop() override {
    ++stops;
    ActionInterval::stop();
  }

  int starts = 0, updates = 0, ends = 0, stops = 0;
  float lastT = -1;
};

}  // namespace engine::testing
