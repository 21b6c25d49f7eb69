// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/texture2d.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_description.h"

namespace engine {

// Particles emitted from this node's origin as a description file says
// (docs/particle-format.md). Runs on the simulated clock from the moment it enters the scene;
// every random choice comes from Random::shared(), so a seeded run repeats exactly.
class ParticleSystem : public Node {
 public:
  // Particle files larger than this are not read.
  static constexpr uint64_t kMaxFileBytes = 256u << 10;
  // The most a system draws in one frame: the summed area, in square points, of its particles'
  // bounding boxes within the target. Particles past it are left out of that frame, so that no
  // file (10,000 particles of 4,096 points is within the limits) can make a frame cost more.
  static constexpr double kMaxDrawnArea = 2048.0 * 2048.0;

  // A missing, unreadable or oversized file gives a system that emits nothing, and one log
  // line.
  static ParticleSystem* create(const std::string& file);
  static ParticleSystem* createWithDescription(const ParticleDescription& description);

  bool initWithFile(const std::string& file);
  bool initWithDescription(const ParticleDescription& description);

  const ParticleDescription& getDescription() const { return description_; }
  // Starts emitting again from the beginning; living particles stay.
  void resetSystem();
  // Stops emitting; living particles live out their lives.
  void stopSystem();
  // Still emitting.
  bool isActive() const { return active_; }
  // Particles alive now.
  int getParticleCount() const { return int(particles_.size()); }
  // Whether a finite system leaves its parent once it is done (default from the description).
  void setAutoRemoveOnFinish(bool autoRemove) { description_.autoRemove = autoRemove; }
  bool isAutoRemoveOnFinish() const { return description_.autoRemove; }
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_.get(); }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
            const Color3B& color) override;

 private:
  struct Particle {
    Vec2 origin;    // free positions: the emitter's world position at birth
    Vec2 position;  // from the origin, in this node's units
    Vec2 velocity;
    Color4F color, colorDelta;
    float size, sizeDelta;
    float rotation, rotationDelta;
    float timeToLive;
  };

  void emit(int count);
  void spawn(Vec2 origin);

  ParticleDescription description_;
  RefPtr<Texture2D> texture_;
  std::vector<Particle> particles_;
  bool active_ = true;
  float elapsed_ = 0;
  int64_t emitted_ = 0;   // particles due since the last reset (finite systems)
  double emitCarry_ = 0;  // fractional particles of an endless system
};

}  // namespace engine
