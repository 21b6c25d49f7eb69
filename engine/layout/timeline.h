// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/layout/layout_document.h"

namespace engine::layout {

// A layout file's keyframe animation as an action: run it on the loaded root, then play it.
//
//   Node* node = layout::load("ditu.csb");
//   Timeline* timeline = layout::loadTimeline("ditu.csb");
//   node->runAction(timeline);
//   timeline->gotoFrameAndPlay(0, true);
//
// Time runs at 60 frames a second. Each track drives the first node with its name (the node
// the timeline runs on, then its descendants depth-first in child order), found when the
// timeline starts; tracks whose node is missing do nothing. A timeline that is not playing
// holds its frame. Played once, it stops on its last frame (duration) and is done; looping, it
// jumps back to the frame it was started from each time it reaches the last frame.
class Timeline : public Action {
 public:
  static Timeline* create(TimelineDescription desc);

  // Length in frames.
  int getDuration() const { return description_->duration; }
  // The default looping the file suggests; players choose for themselves.
  bool isLoopSuggested() const { return description_->loop; }
  // Shows `frame` at once and plays from it, once or looping.
  void gotoFrameAndPlay(int frame, bool loop);
  // Shows `frame` at once and holds it.
  void gotoFrameAndPause(int frame);
  bool isPlaying() const { return playing_; }
  bool isLooping() const { return loop_; }
  // The frame shown, with its fraction.
  double getCurrentFrame() const { return frame_; }

  void startWithTarget(Node* target) override;
  float step(float dt) override;
  bool isDone() const override { return done_; }
  void stop() override;
  Action* clone() const override;

 private:
  Timeline() = default;
  void bindTracks();
  void showFrame();

  std::shared_ptr<const TimelineDescription> description_;
  // Per track: the node it drives. Descendants are retained so a child removed mid-play stays
  // valid; the target itself is kept alive by the running action.
  std::vector<Node*> bound_;
  std::vector<RefPtr<Node>> retained_;
  std::vector<std::string> shownFiles_;  // per picture track: the picture last set
  double frame_ = 0;
  int startFrame_ = 0;
  bool playing_ = false;
  bool loop_ = false;
  bool done_ = false;
  bool showing_ = false;  // a frame was chosen; before that the nodes keep their own values
};

}  // namespace engine::layout
