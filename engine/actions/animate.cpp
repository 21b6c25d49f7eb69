// SPDX-License-Identifier: MIT
#include "engine/actions/animate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/actions/autoreleased.h"
#include "engine/core/clock.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"

namespace engine {

// Plays a list of picture files on a sprite as a timed action. Animate takes its duration from the
// Animation when constructed, loads the textures on its first start, and maps progress to a frame
// index in update. On a node that is not a Sprite, sprite_ stays null and only the time passes.
Animation* Animation::create() {
  return autoreleased(new (std::nothrow) Animation());
}

Animation* Animation::create(std::vector<std::string> frameFiles, float delayPerUnit) {
  Animation* animation = create();
  if (!animation) return nullptr;
  animation->frameFiles_ = std::move(frameFiles);
  animation->delayPerUnit_ = delayPerUnit;
  return animation;
}

Animate::Animate(Animation* animation) : animation_(animation) {
  initWithDuration(animation->getDuration());
}

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  return autoreleased(new (std::nothrow) Animate(animation));
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  original_ = sprite_ ? sprite_->getTexture() : nullptr;
  shownFrame_ = -1;
  if (!framesLoaded_) {
    // Once, not every round of a repeat: a missing picture is reported one time.
    for (const std::string& file : animation_->getFrameFiles())
      frames_.emplace_back(TextureCache::instance().addImage(file));
    framesLoaded_ = true;
  }
}

void Animate::update(float t) {
  if (!sprite_ || frames_.empty()) return;
  double delay = animation_->getDelayPerUnit();
  double time = std::max(0.0, static_cast<double>(t) * getDuration());
  int last = static_cast<int>(frames_.size()) - 1;
  // With 4 frames of 0.1 s, t = 0.5 gives 0.2 s and frame 2; t = 1 gives 4, cut to 3 below. The
  // epsilon keeps rounding just under a boundary from showing the previous frame.
  int frame = delay > 0 ? static_cast<int>(std::floor((time + kTimeEpsilon) / delay)) : last;
  frame = std::min(frame, last);
  if (frame == shownFrame_) return;
  shownFrame_ = frame;
  if (Texture2D* texture = frames_[static_cast<size_t>(frame)].get()) sprite_->setTexture(texture);
}

void Animate::stop() {
  // sprite_ is cleared next, so a second stop() changes no picture.
  if (sprite_ && animation_->getRestoreOriginalFrame()) sprite_->setTexture(original_.get());
  sprite_ = nullptr;
  original_.reset();
  ActionInterval::stop();
}

}  // namespace engine
