// SPDX-License-Identifier: MIT
#include "engine/scene/particle_description.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Reads a particle effect from JSON into a description whose numbers are held within fixed limits.
// parse resets the fields to their defaults and lets the small readers overwrite those that are
// present and of the right type, so a missing or mistyped value keeps its default.
// clampToSaneRanges then bounds the result, and effectiveRate derives the emission rate when none
// is given.
void readFloat(const rapidjson::Value& object, const char* key, float& out) {
  auto it = object.FindMember(key);
  if (it != object.MemberEnd() && it->value.IsNumber()) {
    double value = it->value.GetDouble();
    if (std::isfinite(value)) out = float(value);
  }
}

bool readFloats(const rapidjson::Value& object, const char* key, float* out, unsigned count) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsArray() || it->value.Size() != count) return false;
  for (unsigned i = 0; i < count; ++i) {
    // The whole array is checked before anything is written, so a bad last element cannot leave
    // the output half filled.
    if (!it->value[i].IsNumber() || !std::isfinite(it->value[i].GetDouble())) return false;
  }
  for (unsigned i = 0; i < count; ++i) out[i] = float(it->value[i].GetDouble());
  return true;
}

bool readVec2(const rapidjson::Value& object, const char* key, Vec2& out) {
  float v[2];
  if (!readFloats(object, key, v, 2)) return false;
  out = {v[0], v[1]};
  return true;
}

bool readColor(const rapidjson::Value& object, const char* key, Color4F& out) {
  float v[4];
  if (!readFloats(object, key, v, 4)) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

void readBool(const rapidjson::Value& object, const char* key, bool& out) {
  auto it = object.FindMember(key);
  if (it != object.MemberEnd() && it->value.IsBool()) out = it->value.GetBool();
}

// A missing or non-string value gives an empty string, so parse's comparisons fall to their other
// case: no "blend" means not additive, no "positionType" means free positions.
std::string readString(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString()) return {};
  return {it->value.GetString(), it->value.GetStringLength()};
}

}  // namespace

// Returns false on a syntax error or when the top level is not an object; the description then
// holds the defaults, not the values from an earlier parse.
bool ParticleDescription::parse(std::string_view json) {
  *this = ParticleDescription();
  rapidjson::Document document;
  // The iterative parser keeps its state on the heap, so deeply nested input does not use up the
  // call stack.
  document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (document.HasParseError() || !document.IsObject()) return false;
  const rapidjson::Value& d = document;

  texture = readString(d, "texture");
  // Read as a float starting from the default, which stays if the key is missing. Clamping comes
  // before the conversion because turning an out-of-range float into an int is undefined.
  float count = float(maxParticles);
  readFloat(d, "maxParticles", count);
  maxParticles = int(std::clamp(count, 0.0f, float(kMostParticles)));
  readFloat(d, "duration", duration);
  readFloat(d, "emissionRate", emissionRate);
  readFloat(d, "life", life);
  readFloat(d, "lifeVariance", lifeVariance);
  readFloat(d, "speed", speed);
  readFloat(d, "speedVariance", speedVariance);
  readFloat(d, "angle", angle);
  readFloat(d, "angleVariance", angleVariance);
  readVec2(d, "gravity", gravity);
  readFloat(d, "startSize", startSize);
  readFloat(d, "startSizeVariance", startSizeVariance);
  readFloat(d, "endSize", endSize);
  readFloat(d, "endSizeVariance", endSizeVariance);
  readColor(d, "startColor", startColor);
  readColor(d, "startColorVariance", startColorVariance);
  // Remembers whether a valid end colour was read, which the colour value alone could not tell.
  hasEndColor = readColor(d, "endColor", endColor);
  readColor(d, "endColorVariance", endColorVariance);
  readFloat(d, "rotation", rotation);
  readFloat(d, "rotationVariance", rotationVariance);
  hasEndRotation = d.HasMember("endRotation");
  readFloat(d, "endRotation", endRotation);
  readFloat(d, "endRotationVariance", endRotationVariance);
  readVec2(d, "positionVariance", positionVariance);
  additive = readString(d, "blend") == "add";
  freePositions = readString(d, "positionType") != "relative";
  readBool(d, "autoRemove", autoRemove);
  clampToSaneRanges();
  return true;
}

void ParticleDescription::clampToSaneRanges() {
  // Negative durations and rates are the "forever" and "derived" markers.
  duration = duration < 0 ? -1 : std::min(duration, kLongestDuration);
  emissionRate = emissionRate < 0 ? -1 : std::min(emissionRate, kHighestRate);
  life = std::clamp(life, 0.0f, kLongestLife);
  lifeVariance = std::clamp(lifeVariance, 0.0f, kLongestLife);
  // Signed values are limited on both sides, variances to 0 and above: with a span of 10, -15
  // becomes -10 as a value and 0 as a variance.
  auto clampSpan = [](float& value, float span) { value = std::clamp(value, -span, span); };
  auto clampVariance = [](float& value, float span) { value = std::clamp(value, 0.0f, span); };
  clampSpan(speed, kFastest);
  clampVariance(speedVariance, kFastest);
  clampSpan(gravity.x, kFastest);
  clampSpan(gravity.y, kFastest);
  clampSpan(angle, kWidestTurn);
  clampVariance(angleVariance, kWidestTurn);
  clampSpan(rotation, kWidestTurn);
  clampVariance(rotationVariance, kWidestTurn);
  clampSpan(endRotation, kWidestTurn);
  clampVariance(endRotationVariance, kWidestTurn);
  startSize = std::clamp(startSize, 0.0f, kLargestSize);
  clampVariance(startSizeVariance, kLargestSize);
  // A negative end size is kept as the single marker -1 instead of being clamped to 0, which is a
  // valid size.
  endSize = endSize < 0 ? -1 : std::min(endSize, kLargestSize);
  clampVariance(endSizeVariance, kLargestSize);
  clampVariance(positionVariance.x, kWidestSpread);
  clampVariance(positionVariance.y, kWidestSpread);
  for (Color4F* colour : {&startColor, &startColorVariance, &endColor, &endColorVariance}) {
    for (float* channel : {&colour->r, &colour->g, &colour->b, &colour->a}) {
      *channel = std::clamp(*channel, 0.0f, 1.0f);
    }
  }
}

float ParticleDescription::effectiveRate() const {
  // A rate of 0 counts as given and emits nothing; only a negative one is derived. 200 particles
  // with a life of 2 give 100 a second, if the cap allows it, which keeps about the full number
  // alive. A life of 0 uses the particle count as the rate and avoids the division.
  if (emissionRate >= 0) return std::min(emissionRate, kHighestRate);
  // A life close to 0 would ask for millions of particles a second.
  return life > 0 ? std::min(float(maxParticles) / life, kHighestRate) : float(maxParticles);
}

}  // namespace engine
