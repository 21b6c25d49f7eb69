// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/node.h"
#include "engine/support/engine_fixture.h"

// A running scene with one node on it, and a clock that advances in a repeating pattern of
// uneven steps.
class NodeActions : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node_ = engine::Node::create();
    scene->addChild(node_);
  }

  static engine::Runtime& runtime() { return engine::Runtime::instance(); }

  // Steps through `pattern` (repeated) until `until` holds or `limit` seconds have passed.
  // Returns the number of steps taken; `elapsed` gets the time they added up to.
  static int stepUntil(const std::function<bool()>& until, const std::vector<float>& pattern,
                       double* elapsed = nullptr, double limit = 30) {
    double total = 0;
    int steps = 0;
    while (!until() && total < limit) {
      float dt = pattern[steps % pattern.size()];
      runtime().step(dt);
      total += dt;
      ++steps;
    }
    if (elapsed) *elapsed = total;
    return steps;
  }

  // Advances by `seconds` in steps of `pattern`, the last one shortened to land on the time.
  static void advance(double seconds, const std::vector<float>& pattern = {1.0f / 60}) {
    size_t i = 0;
    while (seconds > 1e-9) {
      float dt = static_cast<float>(std::min<double>(pattern[i++ % pattern.size()], seconds));
      runtime().step(dt);
      seconds -= dt;
    }
  }

  bool idle() const { return node_->getNumberOfRunningActions() == 0; }

  engine::Node* node_ = nullptr;
};
