// SPDX-License-Identifier: MIT
#include "engine/scene/motion_streak.h"

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {

// Keeps a trail of aged positions and turns it into a textured triangle ribbon. Both create
// overloads end in initWithFade, which also schedules the per-frame update. update ages the
// points, drops expired ones from the front and appends the node's position at the back, so the
// deque runs from oldest to newest. draw works on a copy of that deque and leaves the trail
// unchanged.
MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth,
                                   const Color3B& color, const std::string& textureFile) {
  return create(fadeTime, minSegment, strokeWidth, color,
                TextureCache::instance().addImage(textureFile));
}

MotionStreak* MotionStreak::create(float fadeTime, float minSegment, float strokeWidth,
                                   const Color3B& color, Texture2D* texture) {
  return createAutoreleased<MotionStreak>([&](MotionStreak& s) {
    return s.initWithFade(fadeTime, minSegment, strokeWidth, color, texture);
  });
}

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float strokeWidth,
                                const Color3B& color, Texture2D* texture) {
  if (!Node::init()) return false;
  // draw divides by the fade time, so zero or a negative value becomes a tiny positive one.
  fadeTime_ = fadeTime > 0 ? fadeTime : 0.001f;
  minSegment_ = std::max(0.0f, minSegment);
  strokeWidth_ = std::max(0.0f, strokeWidth);
  texture_ = RefPtr<Texture2D>(texture);
  setColor(color);
  setAnchorPoint(Vec2(0, 0));
  scheduleUpdate();
  return true;
}

void MotionStreak::reset() {
  points_.clear();
}

void MotionStreak::update(float dt) {
  // Points all age by the same dt and new ones join at the back with age 0, so the oldest is at
  // the front and popping there is enough.
  for (Point& point : points_) point.age += dt;
  while (!points_.empty() && points_.front().age >= fadeTime_) points_.pop_front();
  Vec2 head = getPosition();
  // The distance is measured from the last stored point, not from last frame's position, so slow
  // movement adds up. With a minimum segment of 0 a point is added on each update, even at rest.
  if (points_.empty() || points_.back().position.distance(head) >= minSegment_) {
    points_.push_back({head, 0});
  }
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                        const Color3B& color) {
  std::vector<Point> ribbon(points_.begin(), points_.end());
  Vec2 head = getPosition();
  // Joins the ribbon to the node between two stored points. The copy takes the extra point, so the
  // spacing rule in update is not disturbed.
  if (!ribbon.empty() && !(ribbon.back().position == head)) ribbon.push_back({head, 0});
  // One point has no direction, and v below divides by the size minus one.
  if (ribbon.size() < 2) return;
  // The points are in the parent's space; this node's own transform does not apply to them.
  AffineTransform parentToWorld = nodeToWorld.after(getParentToNodeTransform());
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  vertices.reserve(ribbon.size() * 2);
  float half = strokeWidth_ / 2;
  for (size_t i = 0; i < ribbon.size(); ++i) {
    // The direction at a point runs from its previous to its next neighbour; at the two ends the
    // point stands in for the missing one.
    Vec2 before = ribbon[i == 0 ? 0 : i - 1].position;
    Vec2 after = ribbon[i + 1 == ribbon.size() ? i : i + 1].position;
    Vec2 along = after - before;
    float length = along.length();
    // A quarter turn of the direction, scaled to half the width: along (10, 0) with half 5 gives
    // (0, 5). Neighbours at the same place, as when the node goes out and back, have no direction
    // and would divide by zero.
    Vec2 side = length > 0 ? Vec2(-along.y, along.x) * (half / length) : Vec2(0, half);
    float fade = std::max(0.0f, 1.0f - ribbon[i].age / fadeTime_);
    Color4B tint{color.r, color.g, color.b, uint8_t(float(opacity) * fade)};
    float v = float(i) / float(ribbon.size() - 1);
    vertices.push_back({parentToWorld.apply(ribbon[i].position + side), tint, {0, v}});
    vertices.push_back({parentToWorld.apply(ribbon[i].position - side), tint, {1, v}});
    if (i + 1 < ribbon.size()) {
      int k = int(2 * i);
      // Point i owns vertices 2i and 2i + 1, so two triangles join it to the next pair: for i = 1
      // they are 2, 3, 4 and 3, 5, 4.
      for (int index : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) indices.push_back(index);
    }
  }
  renderer.drawTriangles(texture_.get(), vertices, indices, BlendMode::Normal);
}

}  // namespace engine
