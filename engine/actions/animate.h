// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/render/texture2d.h"

namespace engine {

class Sprite;

// A frame animation: pictures by file name, shown one after another for the same time each.
class Animation : public Ref {
 public:
  static Animation* create();
  static Animation* create(std::vector<std::string> frameFiles, float delayPerUnit);

  void addSpriteFrameWithFile(const std::string& file) { frameFiles_.push_back(file); }
  const std::vector<std::string>& getFrameFiles() const { return frameFiles_; }
  // Seconds each frame is shown.
  void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  // When set, the picture the sprite had before the animation comes back when it ends.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  float getDuration() const { return delayPerUnit_ * static_cast<float>(frameFiles_.size()); }

 private:
  Animation() = default;
  std::vector<std::string> frameFiles_;
  float delayPerUnit_ = 0;
  bool restoreOriginalFrame_ = false;
};

// Plays an animation on a sprite: frame k shows from k × delay until the next one. It lasts
// frames × delay seconds; on any other node it only takes that time. A frame whose picture is
// missing leaves the sprite's picture as it was (the texture cache logs the file once).
class Animate : public ActionInterval {
 public:
  // Null when `animation` is null.
  static Animate* create(Animation* animation);
  // Another player of the same animation.
  Animate* clone() const override { return create(animation_.get()); }
  Animation* getAnimation() const { return animation_.get(); }

  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Puts the sprite's original picture back when the animation asks for it.
  void stop() override;

 private:
  explicit Animate(Animation* animation);
  RefPtr<Animation> animation_;
  std::vector<RefPtr<Texture2D>> frames_;  // looked up on the first start
  bool framesLoaded_ = false;
  Sprite* sprite_ = nullptr;
  RefPtr<Texture2D> original_;
  int shownFrame_ = -1;
};

}  // namespace engine
