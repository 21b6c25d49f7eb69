// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

// The guide of a first-time player: on the first visit ever of a step, a hand on the effect
// layer shows the first move, pulling a tool up onto her, over and over and gently (fading in at
// the tool, gliding to her, fading out). The first touch anywhere takes it away for good: the
// settings store remembers "hint_<step>" as seen.
class FirstMoveHint : public engine::Node {
 public:
  // Shows the hand from `tool` to `target` unless the step's hint was seen (null then), after
  // `delay` seconds (while a panel slides in, say).
  static FirstMoveHint* showOnce(const std::string& step, engine::Node* tool, engine::Node* target,
                                 float delay);
  // The settings key that remembers the step's hint as seen.
  static std::string seenKey(const std::string& step);

  void onEnter() override;
  void onExit() override;

  // One loop of the hand, in seconds.
  static constexpr float kLoopSeconds = 2.9f;

 private:
  bool start(engine::Node* tool, engine::Node* target, float delay);
  void dismiss();
  static void loop(engine::Sprite* hand, engine::Vec2 from, engine::Vec2 to);

  std::string step_;
  engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
