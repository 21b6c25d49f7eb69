// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <string>

#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

// A ribbon that follows this node's position and fades behind it: every frame the node has
// moved at least the minimum segment from the last point, a new point is laid down (in the
// parent's space); a point fades out linearly over the fade time and is then dropped. The
// texture runs across the stroke width (u) and along the ribbon (v, 0 at the oldest point).
class MotionStreak : public Node {
 public:
  // A missing texture file draws the ribbon in plain colour (after one log line).
  static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth,
                              const Color3B& color, const std::string& textureFile);
  static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth,
                              const Color3B& color, Texture2D* texture);

  bool initWithFade(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                    Texture2D* texture);

  // Drops the ribbon; it starts again from the current position.
  void reset();
  size_t getPointCount() const { return points_.size(); }
  Texture2D* getTexture() const { return texture_.get(); }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  struct Point {
    Vec2 position;  // in the parent's space
    float age;
  };

  float fadeTime_ = 1;
  float minSegment_ = 1;
  float strokeWidth_ = 10;
  RefPtr<Texture2D> texture_;
  std::deque<Point> points_;
};

}  // namespace engine
