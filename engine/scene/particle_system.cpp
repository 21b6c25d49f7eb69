// SPDX-License-Identifier: MIT
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/services/file_utils.h"

namespace engine {

namespace {

// The picture of a particle without a texture of its own: a soft white dot.
Texture2D* defaultDot() {
  // The dot is built only when the cache has no entry under this key, so systems without a picture
  // share one texture.
  static const std::string key = "engine: particle dot";
  TextureCache& cache = TextureCache::instance();
  if (Texture2D* dot = cache.getTextureForKey(key)) return dot;
  constexpr int kSide = 32;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Pixel centres run from -0.96875 to 0.96875 across the side. Alpha is 1 minus the squared
      // distance from the middle: 0.75 halfway out, and negative in the corners, where the clamp
      // makes it 0.
      float dx = (float(x) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
      float dy = (float(y) + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
      float alpha = std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f);
      image.setPixel(x, y, {255, 255, 255, uint8_t(std::lround(alpha * 255))});
    }
  }
  return cache.addImage(image, key);
}

// Draws a random number even when the variance is 0, so zeroing a variance does not shift the
// later draws of a seeded run.
float vary(float value, float variance) {
  return value + variance * Random::shared().symmetric();
}

Color4F varyColor(const Color4F& c, const Color4F& v) {
  auto channel = [](float value, float variance) {
    return std::clamp(vary(value, variance), 0.0f, 1.0f);
  };
  // A braced list is evaluated left to right, which fixes the order of the four random draws.
  return {channel(c.r, v.r), channel(c.g, v.g), channel(c.b, v.b), channel(c.a, v.a)};
}

uint8_t toByte(float unit) {
  return uint8_t(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
  return createAutoreleased<ParticleSystem>(
      [&](ParticleSystem& p) { return p.initWithFile(file); });
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description) {
  return createAutoreleased<ParticleSystem>(
      [&](ParticleSystem& p) { return p.initWithDescription(description); });
}

bool ParticleSystem::initWithFile(const std::string& file) {
  FileUtils::ReadResult read = FileUtils::instance().readFile(file, kMaxFileBytes);
  ParticleDescription description;
  if (read.status == FileUtils::ReadStatus::TooLarge) {
    log("particle: cannot read %s: %llu bytes is more than a particle file may have", file.c_str(),
        static_cast<unsigned long long>(read.size));
    description.maxParticles = 0;
  } else if (read.status != FileUtils::ReadStatus::Ok) {
    log("particle: cannot read %s", file.c_str());
    description.maxParticles = 0;
  } else if (!description.parse(std::string_view(reinterpret_cast<const char*>(read.bytes.data()),
                                                 read.bytes.size()))) {
    log("particle: %s is not a particle description", file.c_str());
    description.maxParticles = 0;
  }
  // An endless system is never removed by update(), so one that can hold no particles is made
  // finite and can leave its parent.
  if (description.maxParticles == 0) description.duration = 0;
  return initWithDescription(description);
}

bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
  if (!Node::init()) return false;
  description_ = description;
  // Must come before reserve() below, where a negative count would turn into a huge size_t.
  description_.clampToSaneRanges();
  Texture2D* texture = nullptr;
  if (!description_.texture.empty())
    texture = TextureCache::instance().addImage(description_.texture);
  setTexture(texture ? texture : defaultDot());
  // emit() never lets the list grow past maxParticles, so it does not reallocate while running.
  particles_.reserve(size_t(description_.maxParticles));
  resetSystem();
  scheduleUpdate();
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
  texture_ = RefPtr<Texture2D>(texture);
}

// The clock and emitted_ must go back to zero together: update() emits the difference between the
// total due by now and emitted_, so a stale count would hold back the new run.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitted_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem::stopSystem() {
  active_ = false;
}

// Ages and moves the living particles first, then emits, then checks for removal. New particles
// therefore stay at their birth state until the next step.
void ParticleSystem::update(float dt) {
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The last particle fills the gap, and i stays put because that particle has not been
      // stepped yet. List order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += description_.gravity * dt;
    p.position += p.velocity * dt;
    p.color = {p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
               p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt};
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.rotation += p.rotationDelta * dt;
    ++i;
  }

  if (active_) {
    elapsed_ += dt;
    float duration = description_.duration;
    if (duration < 0) {
      // More than a full system in one step is never spawned; a long frame (or a huge rate)
      // must not carry a backlog that overflows the count.
      const double most = double(description_.maxParticles);
      // The fraction left over is carried to the next step. At 100 a second and steps of 0.016 s,
      // 1.6 gives 1 particle and leaves 0.6, then 2.2 gives 2 and leaves 0.2.
      emitCarry_ = std::min(emitCarry_ + double(description_.effectiveRate()) * double(dt), most);
      const int due = int(emitCarry_);
      emitCarry_ -= due;
      emit(due);
    } else {
      // Counting from the start keeps a burst's total exact whatever the step sizes. Rate and
      // duration are clamped, so the total fits in 64 bits with room to spare.
      const int64_t total = duration == 0
                                ? description_.maxParticles
                                : int64_t(std::floor(double(description_.effectiveRate()) *
                                                         double(std::min(elapsed_, duration)) +
                                                     1e-3));
      const int64_t due = total - emitted_;
      // Counts what was due, not what was spawned: particles that found the system full are not
      // made up later.
      emitted_ = std::max(emitted_, total);
      emit(int(std::clamp<int64_t>(due, 0, description_.maxParticles)));
      // Checked after emitting, so the final share still appears. A duration of 0 ends here on its
      // first update.
      if (elapsed_ >= duration) active_ = false;
    }
  }

  if (!active_ && particles_.empty() && description_.duration >= 0 && description_.autoRemove &&
      getParent()) {
    // Kept as the last statement, since leaving the parent may drop the last reference to this
    // node.
    removeFromParent();
  }
}

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  Vec2 origin = description_.freePositions ? getNodeToWorldTransform().apply(Vec2(0, 0)) : Vec2();
  for (int i = 0; i < count && int(particles_.size()) < description_.maxParticles; ++i) {
    spawn(origin);
  }
}

void ParticleSystem::spawn(Vec2 origin) {
  const ParticleDescription& d = description_;
  Particle p;
  // The floor keeps a large variance from giving a zero or negative life, which the deltas below
  // divide by.
  p.timeToLive = std::max(0.001f, vary(d.life, d.lifeVariance));
  p.origin = origin;
  p.position = {d.positionVariance.x * Random::shared().symmetric(),
                d.positionVariance.y * Random::shared().symmetric()};
  float angle = vary(d.angle, d.angleVariance) * std::numbers::pi_v<float> / 180;
  float speed = vary(d.speed, d.speedVariance);
  p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;

  p.size = std::max(0.0f, vary(d.startSize, d.startSizeVariance));
  // Falls back to the size already varied, so the particle keeps it. Otherwise the change is
  // spread over its life: 16 to 0 in 2 seconds is -8 a second.
  float endSize = d.endSize < 0 ? p.size : std::max(0.0f, vary(d.endSize, d.endSizeVariance));
  p.sizeDelta = (endSize - p.size) / p.timeToLive;

  p.color = varyColor(d.startColor, d.startColorVariance);
  Color4F end = d.hasEndColor ? varyColor(d.endColor, d.endColorVariance) : p.color;
  p.colorDelta = {(end.r - p.color.r) / p.timeToLive, (end.g - p.color.g) / p.timeToLive,
                  (end.b - p.color.b) / p.timeToLive, (end.a - p.color.a) / p.timeToLive};

  p.rotation = vary(d.rotation, d.rotationVariance);
  // Angles are not wrapped, so going from 0 to 720 makes two full turns.
  float endRotation = d.hasEndRotation ? vary(d.endRotation, d.endRotationVariance) : p.rotation;
  p.rotationDelta = (endRotation - p.rotation) / p.timeToLive;
  particles_.push_back(p);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                          const Color3B& color) {
  if (particles_.empty() || !texture_) return;
  // Shared by all systems to reuse their memory, so each call must clear them before filling.
  static std::vector<Vertex> vertices;
  static std::vector<int> indices;
  vertices.clear();
  indices.clear();
  AffineTransform worldToNode = nodeToWorld.inverted();
  const Rect target = renderer.getTargetRect();
  double drawn = 0;
  for (const Particle& p : particles_) {
    // Taking the birth point back through the current transform cancels the node's later movement.
    // Born at world x 100 with the node now at 150, the origin becomes -50; an offset of 10 gives
    // -40, drawn at world 110.
    Vec2 centre = p.position + (description_.freePositions ? worldToNode.apply(p.origin) : Vec2());
    float half = p.size / 2;
    // Positive rotation turns clockwise, as it does for nodes.
    float radians = -p.rotation * std::numbers::pi_v<float> / 180;
    Vec2 across = Vec2(std::cos(radians), std::sin(radians)) * half;
    // A quarter turn counter-clockwise from across, so the two span a square.
    Vec2 up(-across.y, across.x);
    Color4B tint{
        uint8_t(toByte(p.color.r) * color.r / 255), uint8_t(toByte(p.color.g) * color.g / 255),
        uint8_t(toByte(p.color.b) * color.b / 255), uint8_t(toByte(p.color.a) * opacity / 255)};
    const Vec2 corners[4] = {
        nodeToWorld.apply(centre - across + up), nodeToWorld.apply(centre + across + up),
        nodeToWorld.apply(centre + across - up), nodeToWorld.apply(centre - across - up)};
    // The fill a particle costs is bounded by its box within the target; one wholly outside
    // costs nothing and is not drawn.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& corner : corners) {
      minX = std::min(minX, corner.x);
      maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y);
      maxY = std::max(maxY, corner.y);
    }
    const double width = double(std::min(maxX, target.maxX())) - std::max(minX, target.minX());
    const double height = double(std::min(maxY, target.maxY())) - std::max(minY, target.minY());
    // Written as a negation so that a NaN width or height is skipped too.
    if (!(width > 0 && height > 0)) continue;
    // Skips rather than stops, because a smaller particle later in the list may still fit in what
    // is left.
    if (drawn + width * height > kMaxDrawnArea) continue;
    drawn += width * height;
    int first = int(vertices.size());
    vertices.push_back({corners[0], tint, {0, 0}});
    vertices.push_back({corners[1], tint, {1, 0}});
    vertices.push_back({corners[2], tint, {1, 1}});
    vertices.push_back({corners[3], tint, {0, 1}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
  }
  if (indices.empty()) return;
  renderer.drawTriangles(texture_.get(), vertices, indices,
                         description_.additive ? BlendMode::Additive : BlendMode::Normal);
}

}  // namespace engine
