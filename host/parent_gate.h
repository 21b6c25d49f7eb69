// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
}  // namespace engine

// The grown-up gate the desktop shell puts over the game before anything leaves it: a card
// asking a sum written in words ("What is seven plus five?", always 10 to 18) and ten keys. A
// child who cannot read the words cannot pass by tapping: the two digits must both be right,
// and a wrong answer closes the gate. The close cross and the back key cancel it. While it is
// shown it takes every touch and every key before the game.
class ParentGate : public engine::Node {
 public:
  enum class Outcome { Passed, Failed, Cancelled };

  // The gate over the running scene, as its direct child "parent_gate"; `done` hears once how it
  // ended, after which the gate removes itself. Null without a running scene.
  static ParentGate* show(uint64_t seed, std::function<void(Outcome)> done);

  const std::string& question() const { return question_; }
  int answer() const { return answer_; }
  // What a tap on key `digit` does.
  void press(int digit);
  void cancel() { finish(Outcome::Cancelled); }

  void onExit() override;

 private:
  bool build(uint64_t seed);
  void finish(Outcome outcome);
  void stopListening();
  engine::Node* keyAt(engine::Vec2 world) const;

  std::function<void(Outcome)> done_;
  std::string question_;
  int answer_ = 0;
  std::string typed_;
  engine::Node* panel_ = nullptr;
  engine::Node* close_ = nullptr;
  engine::Node* pressed_ = nullptr;
  engine::Label* slots_[2] = {nullptr, nullptr};
  engine::EventListenerTouchOneByOne* touches_ = nullptr;
  engine::EventListenerKeyboard* keys_ = nullptr;
  bool finished_ = false;
};
