// SPDX-License-Identifier: MIT
#include "engine/layout/timeline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/clock.h"
#include "engine/layout/content_path.h"
#include "engine/layout/keyframes.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine::layout {
namespace {

// Samples keyframe tracks at a fractional frame and writes the values onto scene nodes. Starting
// on a target resolves the tracks to nodes; after that step() advances the frame and applies the
// tracks again, while the goto calls set the frame directly. Binding fills bound_ and shownFiles_
// in the order of the description's tracks, so one index means the same track in all three. Nodes
// keep their own values until a goto call has chosen a frame, and that call may come before the
// start.
constexpr double kFramesPerSecond = 60;
// Frames closer than this count as reached (the clock's tolerance, in frames).
constexpr double kFrameEpsilon = kTimeEpsilon * kFramesPerSecond;

Node* findByName(Node* node, const std::string& name) {
  if (node->getName() == name) return node;
  for (Node* child : node->getChildren()) {
    if (Node* found = findByName(child, name)) return found;
  }
  return nullptr;
}

// Clamped before the cast, so the result fits a byte: 300 gives 255, and 127.5 rounds to 128.
uint8_t toOpacity(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// A value whose type does not match the property leaves the node unchanged.
void applyValue(Node& node, TrackProperty property, const KeyValue& value) {
  switch (property) {
    case TrackProperty::Position:
      if (auto* v = std::get_if<Vec2>(&value)) node.setPosition(*v);
      break;
    case TrackProperty::Scale:
      if (auto* v = std::get_if<Vec2>(&value)) node.setScale(v->x, v->y);
      break;
    case TrackProperty::Rotation:
      if (auto* v = std::get_if<float>(&value)) node.setRotation(*v);
      break;
    case TrackProperty::Opacity:
      if (auto* v = std::get_if<float>(&value)) node.setOpacity(toOpacity(*v));
      break;
    case TrackProperty::Visible:
      if (auto* v = std::get_if<bool>(&value)) node.setVisible(*v);
      break;
    case TrackProperty::File:
      // Handled by the timeline: it remembers the picture shown.
      break;
  }
}

}  // namespace

Timeline* Timeline::create(TimelineDescription desc) {
  auto* timeline = new (std::nothrow) Timeline();
  if (!timeline) return nullptr;
  timeline->description_ = std::make_shared<const TimelineDescription>(std::move(desc));
  timeline->autorelease();
  return timeline;
}

void Timeline::gotoFrameAndPlay(int frame, bool loop) {
  frame_ = std::clamp(frame, 0, getDuration());
  // Looping returns to this frame, not to frame 0.
  startFrame_ = static_cast<int>(frame_);
  playing_ = true;
  loop_ = loop;
  done_ = false;
  showing_ = true;
  showFrame();
}

void Timeline::gotoFrameAndPause(int frame) {
  frame_ = std::clamp(frame, 0, getDuration());
  playing_ = false;
  showing_ = true;
  showFrame();
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
  bindTracks();
  showFrame();
}

void Timeline::bindTracks() {
  bound_.clear();
  retained_.clear();
  shownFiles_.clear();
  for (const Track& track : description_->tracks) {
    Node* node = target_ ? findByName(target_, track.node) : nullptr;
    // A missing node is stored as null, which keeps the indexes in step with the tracks.
    bound_.push_back(node);
    shownFiles_.emplace_back();
    if (node && node != target_) retained_.emplace_back(node);
  }
}

void Timeline::showFrame() {
  if (!target_ || !showing_) return;
  for (size_t i = 0; i < bound_.size(); ++i) {
    if (!bound_[i]) continue;
    const Track& track = description_->tracks[i];
    KeyValue value = sampleTrack(track, frame_);
    if (track.property != TrackProperty::File) {
      applyValue(*bound_[i], track.property, value);
      continue;
    }
    // Only a change of picture loads one, not every frame that shows the same picture.
    auto* sprite = dynamic_cast<Sprite*>(bound_[i]);
    auto* file = std::get_if<std::string>(&value);
    if (sprite && file && shownFiles_[i] != *file) {
      // Recorded before loading, so a picture that fails to load is not tried again on each frame.
      shownFiles_[i] = *file;
      std::string path = contentPath(*file);
      if (path.empty()) {
        sprite->setTexture(static_cast<Texture2D*>(nullptr));
      } else {
        sprite->setTexture(path);
      }
    }
  }
}

float Timeline::step(float dt) {
  if (!playing_ || !target_) return 0;
  frame_ += static_cast<double>(dt) * kFramesPerSecond;
  const double end = getDuration();
  if (frame_ + kFrameEpsilon >= end) {
    if (!loop_) {
      // The time left over, in seconds: ending at 60 with frame_ at 63 returns 0.05. The tolerance
      // can also end the run just short of the end, hence the floor of zero.
      double overshoot = std::max(0.0, (frame_ - end) / kFramesPerSecond);
      frame_ = end;
      showFrame();
      playing_ = false;
      done_ = true;
      return static_cast<float>(overshoot);
    }
    const double span = end - startFrame_;
    // Started on the last frame, there is no span to divide by, so that frame is held.
    if (span <= 0) {
      frame_ = end;
    } else {
      // Whole laps are removed at once, so a long dt may cross several. From 10 to 40 the span is
      // 30; frame 45 is one lap, giving 15.
      double laps = std::floor((frame_ - startFrame_ + kFrameEpsilon) / span);
      // The tolerance may count a lap slightly early, which would land just before the start
      // frame.
      frame_ = std::max<double>(startFrame_, frame_ - laps * span);
    }
  }
  showFrame();
  return 0;
}

void Timeline::stop() {
  Action::stop();
  bound_.clear();
  retained_.clear();
}

Action* Timeline::clone() const {
  auto* copy = new (std::nothrow) Timeline();
  if (!copy) return nullptr;
  // The description is immutable and shared; playback state is not copied, so the clone waits for
  // its own goto call.
  copy->description_ = description_;
  copy->autorelease();
  return copy;
}

}  // namespace engine::layout
