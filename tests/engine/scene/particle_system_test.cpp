#include "engine/scene/particle_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

ParticleDescription described(const std::string& json) {
  ParticleDescription description;
  EXPECT_TRUE(description.parse(json)) << json;
  return description;
}

class ParticleSystemTest : public testing::SceneRenderTest {
 protected:
  ParticleSystem* start(const std::string& json) {
    ParticleSystem* system = ParticleSystem::createWithDescription(described(json));
    scene->addChild(system);
    return system;
  }
  void run(float seconds, float dt) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) step(dt);
  }
};

TEST_F(ParticleSystemTest, BurstEmitsTheDescribedCountWhateverTheStepSizes) {
  struct Case {
    const char* name;
    const char* json;
    float dt;
    int expected;
  } cases[] = {
      {"0.2 s at 200 a second, 60 Hz",
       R"({"duration": 0.2, "emissionRate": 200, "maxParticles": 100, "life": 5})", 1 / 60.0f, 40},
      {"0.2 s at 200 a second, uneven 0.07 s steps",
       R"({"duration": 0.2, "emissionRate": 200, "maxParticles": 100, "life": 5})", 0.07f, 40},
      {"duration 0: all at once", R"({"duration": 0, "maxParticles": 25, "life": 5})", 1 / 60.0f,
       25},
      {"capped by maxParticles", R"({"duration": 1, "emissionRate": 1000, "maxParticles": 30,
       "life": 5})",
       1 / 60.0f, 30},
      {"rate from maxParticles / life", R"({"duration": 0.5, "maxParticles": 100, "life": 10})",
       0.1f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* system = start(c.json);
    RefPtr<ParticleSystem> keep(system);
    run(1.2f, c.dt);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), c.expected);
    system->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, FiniteSystemLeavesItsParentWhenTheLastParticleDies) {
  const char* json = R"({"duration": 0.1, "emissionRate": 100, "life": 0.5})";
  RefPtr<ParticleSystem> removing(start(json));
  RefPtr<ParticleSystem> staying(start(json));
  staying->setAutoRemoveOnFinish(false);
  RefPtr<ParticleSystem> endless(start(R"({"duration": -1, "emissionRate": 100, "life": 0.5})"));
  run(0.3f, 0.05f);
  EXPECT_EQ(removing->getParent(), scene);
  run(0.5f, 0.05f);
  EXPECT_EQ(removing->getParent(), nullptr);
  EXPECT_EQ(staying->getParent(), scene);
  EXPECT_EQ(staying->getParticleCount(), 0);
  EXPECT_EQ(endless->getParent(), scene);
  EXPECT_TRUE(endless->isActive());
  EXPECT_NEAR(endless->getParticleCount(), 50, 1);  // rate x life
}

TEST_F(ParticleSystemTest, ParticlesFlyAtTheirAngleAndSpeed) {
  // One red particle straight up (angle 90) at 100 points a second.
  ParticleSystem* system = start(
      R"({"duration": 0, "maxParticles": 1, "life": 10, "speed": 100, "angle": 90,
          "startSize": 12, "startColor": [1, 0, 0, 1]})");
  system->setPosition(60, 30);
  step(0);  // born at the emitter
  run(0.5f, 0.05f);
  Image frame = step(0);
  EXPECT_GT(pixelAt(frame, 60, 80).r, 200);
  EXPECT_EQ(pixelAt(frame, 60, 30).r, 0);
  EXPECT_EQ(pixelAt(frame, 60, 100).r, 0);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereBornRelativeOnesFollow) {
  struct Case {
    const char* positionType;
    float expectedX;
  } cases[] = {{"free", 40}, {"relative", 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positionType);
    ParticleSystem* system = start(std::string(R"({"duration": 0, "maxParticles": 1, "life": 10,
        "speed": 0, "startSize": 10, "startColor": [0, 1, 0, 1], "positionType": ")") +
                                   c.positionType + "\"}");
    system->setPosition(40, 80);
    step(0);
    system->setPosition(140, 80);
    Image frame = step(0);
    EXPECT_GT(pixelAt(frame, c.expectedX, 80).g, 200);
    EXPECT_EQ(pixelAt(frame, 180 - c.expectedX, 80).g, 0);
    system->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, SeededRunsRepeatExactly) {
  const char* json = R"({"duration": 0.3, "emissionRate": 100, "life": 1, "speed": 80,
      "speedVariance": 40, "angleVariance": 180, "startSize": 8, "startSizeVariance": 4})";
  Image frames[2];
  for (Image& frame : frames) {
    Random::shared().seed(7);
    ParticleSystem* system = start(json);
    system->setPosition(100, 80);
    run(0.4f, 1 / 60.0f);
    frame = step(0);
    system->removeFromParent();
  }
  ASSERT_EQ(frames[0].getDataLen(), frames[1].getDataLen());
  EXPECT_TRUE(std::equal(frames[0].getData(), frames[0].getData() + frames[0].getDataLen(),
                         frames[1].getData()));
}

TEST_F(ParticleSystemTest, UnreadableDescriptionGivesAnEmptySystemAndOneLogLine) {
  auto folder = testing::scratchPath("particles");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "broken.plist") << "{\"duration\": ";
  for (std::string file :
       {(folder / "broken.plist").string(), (folder / "missing.plist").string()}) {
    SCOPED_TRACE(file);
    LogCapture log;
    ParticleSystem* system = ParticleSystem::create(file);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(false);
    scene->addChild(system);
    run(0.5f, 0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(log.count(file), 1);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  std::filesystem::remove_all(folder);
}

TEST(ParticleDescriptionTest, ReadsFieldsAndFillsDefaults) {
  ParticleDescription d = described(R"({"texture": "particle/star.png", "maxParticles": 40,
      "duration": 0.2, "gravity": [0, -300], "startColor": [1, 0.9, 0.3, 1], "blend": "add",
      "endSize": "big", "startSize": 36})");
  EXPECT_EQ(d.texture, "particle/star.png");
  EXPECT_EQ(d.maxParticles, 40);
  EXPECT_FLOAT_EQ(d.duration, 0.2f);
  EXPECT_EQ(d.gravity, Vec2(0, -300));
  EXPECT_FLOAT_EQ(d.startColor.g, 0.9f);
  EXPECT_TRUE(d.additive);
  EXPECT_EQ(d.endSize, -1);                   // wrong type: ignored
  EXPECT_FLOAT_EQ(d.effectiveRate(), 40.0f);  // maxParticles / life (1)
  EXPECT_TRUE(d.freePositions);
  EXPECT_TRUE(d.autoRemove);

  ParticleDescription clamped = described(R"({"maxParticles": 1e12, "duration": -7})");
  EXPECT_EQ(clamped.maxParticles, 10000);
  EXPECT_EQ(clamped.duration, -1);
  EXPECT_FALSE(ParticleDescription().parse("[1, 2]"));
}

}  // namespace
}  // namespace engine
