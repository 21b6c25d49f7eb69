// SPDX-License-Identifier: MIT
#include "engine/scene/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

// Exercises particle systems on a rendered test scene, and their description parser on its own.
// JSON text goes through the parser into a system that the fixture adds to the scene; frames are
// then stepped, and the tests read the particle count, the parent or the pixels of the returned
// Image. Several expected numbers follow from rate, duration and life, so the step lengths in a
// test belong together with its JSON. One test puts a counting wrapper in front of the fixture's
// renderer to measure how much each frame draws.
ParticleDescription described(const std::string& json) {
  ParticleDescription description;
  EXPECT_TRUE(description.parse(json)) << json;
  return description;
}

class ParticleSystemTest : public testing::SceneRenderTest {
 protected:
  // Tests in which the system may leave the scene while still being read wrap the returned pointer
  // in a RefPtr.
  ParticleSystem* start(const std::string& json) {
    ParticleSystem* system = ParticleSystem::createWithDescription(described(json));
    scene->addChild(system);
    return system;
  }
  // Covers at least the given time in whole steps: 1.2 s at 0.07 s takes 18 steps, 1.26 s in all.
  // The small margin keeps rounding in the running sum from adding a step when dt divides the time
  // evenly. dt must be above zero or the loop never ends.
  void run(float seconds, float dt) {
    for (float t = 0; t < seconds - 1e-6f; t += dt) step(dt);
  }
};

// Emission has to stop at the duration even inside a step. Three steps of 0.07 s reach 0.21 s,
// which at 200 a second would give 42 particles instead of 40. In the last case the rate is
// derived: 100 / 10 is 10 a second, so 0.5 s gives 5.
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
    // Longer than the longest duration (1 s) and shorter than the shortest life (5 s), so emission
    // is over, nothing has died, and the count equals everything emitted.
    run(1.2f, c.dt);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), c.expected);
    system->removeFromParent();
  }
}

// Emission ends at 0.1 s and particles live 0.5 s, so the last one is gone soon after 0.6 s. The
// checks at 0.3 s and 0.8 s fall on either side of that.
TEST_F(ParticleSystemTest, FiniteSystemLeavesItsParentWhenTheLastParticleDies) {
  const char* json = R"({"duration": 0.1, "emissionRate": 100, "life": 0.5})";
  RefPtr<ParticleSystem> removing(start(json));
  RefPtr<ParticleSystem> staying(start(json));
  staying->setAutoRemoveOnFinish(false);
  // A duration of -1 means the system has no end, so it must neither go inactive nor leave the
  // scene.
  RefPtr<ParticleSystem> endless(start(R"({"duration": -1, "emissionRate": 100, "life": 0.5})"));
  run(0.3f, 0.05f);
  EXPECT_EQ(removing->getParent(), scene);
  run(0.5f, 0.05f);
  EXPECT_EQ(removing->getParent(), nullptr);
  EXPECT_EQ(staying->getParent(), scene);
  EXPECT_EQ(staying->getParticleCount(), 0);
  EXPECT_EQ(endless->getParent(), scene);
  EXPECT_TRUE(endless->isActive());
  // The slack of 1 allows for a birth or death that falls right on a frame edge.
  EXPECT_NEAR(endless->getParticleCount(), 50, 1);  // rate x life
}

TEST_F(ParticleSystemTest, ParticlesFlyAtTheirAngleAndSpeed) {
  // One red particle straight up (angle 90) at 100 points a second.
  ParticleSystem* system = start(
      R"({"duration": 0, "maxParticles": 1, "life": 10, "speed": 100, "angle": 90,
          "startSize": 12, "startColor": [1, 0, 0, 1]})");
  system->setPosition(60, 30);
  // The zero-length step releases the burst without moving it, so the time that follows is all
  // flight.
  step(0);  // born at the emitter
  // 0.5 s at 100 points a second is 50 points, from y 30 up to y 80.
  run(0.5f, 0.05f);
  Image frame = step(0);
  EXPECT_GT(pixelAt(frame, 60, 80).r, 200);
  // The emitter is 50 points behind the particle and y 100 is 20 ahead, both well outside a
  // 12-point dot.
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
    // The particle must be born at x 40 before the emitter moves, or both position types would
    // show it at 140.
    step(0);
    system->setPosition(140, 80);
    Image frame = step(0);
    EXPECT_GT(pixelAt(frame, c.expectedX, 80).g, 200);
    // 180 - x swaps 40 and 140, so this looks at the place where the other position type would
    // have put the dot.
    EXPECT_EQ(pixelAt(frame, 180 - c.expectedX, 80).g, 0);
    // A free dot left over from the first case would still glow at x 40, where the second case
    // expects black.
    system->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, SeededRunsRepeatExactly) {
  const char* json = R"({"duration": 0.3, "emissionRate": 100, "life": 1, "speed": 80,
      "speedVariance": 40, "angleVariance": 180, "startSize": 8, "startSizeVariance": 4})";
  Image frames[2];
  for (Image& frame : frames) {
    // Reseeding comes before the system is created, so both runs draw the same random sequence
    // from its start.
    Random::shared().seed(7);
    ParticleSystem* system = start(json);
    system->setPosition(100, 80);
    // Emission is over by 0.3 s and life is 1 s, so the frame holds the whole emission with none
    // expired.
    run(0.4f, 1 / 60.0f);
    frame = step(0);
    // The first run's particles are still alive here and would otherwise be drawn into the second
    // frame as well.
    system->removeFromParent();
  }
  // Has to be an ASSERT: the comparison below reads the first image's length from both buffers.
  ASSERT_EQ(frames[0].getDataLen(), frames[1].getDataLen());
  EXPECT_TRUE(std::equal(frames[0].getData(), frames[0].getData() + frames[0].getDataLen(),
                         frames[1].getData()));
}

// One file is cut off in the middle of its JSON and the other does not exist. Both must yield a
// usable system without particles.
TEST_F(ParticleSystemTest, UnreadableDescriptionGivesAnEmptySystemAndOneLogLine) {
  auto folder = testing::scratchPath("particles");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "broken.plist") << "{\"duration\": ";
  for (std::string file :
       {(folder / "broken.plist").string(), (folder / "missing.plist").string()}) {
    SCOPED_TRACE(file);
    // A fresh capture for each file, opened before loading so that the load message is counted.
    LogCapture log;
    ParticleSystem* system = ParticleSystem::create(file);
    ASSERT_NE(system, nullptr);
    // A system with nothing to emit can finish at once; this keeps it on the scene while the
    // pointer is still in use.
    system->setAutoRemoveOnFinish(false);
    scene->addChild(system);
    run(0.5f, 0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(log.count(file), 1);
    // Together with the check above, this shows that the frames after loading added no messages of
    // their own.
    EXPECT_EQ(log.lines().size(), 1u);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(ParticleSystemTest, HostileFilesGiveASystemThatRunsOnWithoutThrowingOrFreezing) {
  auto folder = testing::scratchPath("hostile particles");
  std::filesystem::create_directories(folder / "a folder.png");
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(folder / name) << text;
    return (folder / name).string();
  };
  // A texture that names a folder is a missing picture: soft dots, one log line.
  const std::string folderTexture =
      write("folder.plist", R"({"texture": ")" + (folder / "a folder.png").string() + R"("})");
  // Rates and lives that would overflow a float-to-int conversion.
  const std::string hugeRate = write("rate.plist", R"({"emissionRate": 1.2e11, "duration": -1})");
  // With no rate given it is derived as maxParticles / life, here 10000 / 1e-30 = 1e34, far beyond
  // any int.
  const std::string tinyLife = write("life.plist", R"({"life": 1e-30, "maxParticles": 10000})");
  // Rate times duration would be infinite in a float if the values were used as written.
  const std::string hugeBurst =
      write("burst.plist", R"({"emissionRate": 3e38, "duration": 3e38, "speed": 1e38,
                               "startSize": 1e38, "gravity": [1e38, -1e38]})");
  // One byte over the limit, so the size alone is enough for refusal.
  const std::string oversized =
      write("big.plist", std::string(ParticleSystem::kMaxFileBytes + 1, ' '));
  // The oversized file is left out because it is refused outright and checked separately below.
  for (const std::string& file : {folderTexture, hugeRate, tinyLife, hugeBurst}) {
    SCOPED_TRACE(file);
    ParticleSystem* system = ParticleSystem::create(file);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(false);
    scene->addChild(system);
    run(1.0f, 0.25f);
    EXPECT_LE(system->getParticleCount(), system->getDescription().maxParticles);
    EXPECT_NE(system->getTexture(), nullptr);
  }
  // Opened after the loop, so messages from the other files are not captured.
  LogCapture log;
  ParticleSystem* refused = ParticleSystem::create(oversized);
  EXPECT_EQ(refused->getDescription().maxParticles, 0);
  EXPECT_EQ(log.count("more than a particle file may have"), 1);
  std::filesystem::remove_all(folder);
}

TEST_F(ParticleSystemTest, EndlessSystemKeepsEmittingAfterHoursAtTheHighestRate) {
  ParticleSystem* system =
      start(R"({"maxParticles": 10000, "emissionRate": 1e9, "life": 0.01, "duration": -1})");
  // The file asks for 1e9 a second; the parser has already lowered it to the highest rate.
  EXPECT_FLOAT_EQ(system->getDescription().emissionRate, ParticleDescription::kHighestRate);
  // One 10-hour frame would have overflowed a 32-bit count of particles emitted.
  step(36000.0f);
  step(1.0f / 60);
  // Life (0.01 s) is shorter than the last step (about 0.017 s), so particles found here were born
  // in that step, after the long frame.
  EXPECT_GT(system->getParticleCount(), 0);
  EXPECT_LE(system->getParticleCount(), 10000);
}

// The headless renderer, adding up what each frame draws: the particle quads, and the area of
// each one's bounding box within the target (the fill the frame costs).
class CoverageCounter final : public Renderer {
 public:
  explicit CoverageCounter(Renderer& inner) : inner_(inner) {}
  size_t quads = 0;
  double area = 0;

  // Clearing at the start rather than the end leaves a frame's totals readable after it is
  // finished, until the next one begins.
  void beginFrame(Size viewSize, Color4B clear) override {
    quads = 0;
    area = 0;
    inner_.beginFrame(viewSize, clear);
  }
  void endFrame() override { inner_.endFrame(); }
  // Takes the vertices four at a time as one quad and ignores the indices. The call is passed on
  // after measuring, so the picture is still drawn.
  void drawTriangles(Texture2D* texture, std::span<const Vertex> vertices,
                     std::span<const int> indices, BlendMode blend) override {
    const Rect target = inner_.getTargetRect();
    for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
      float minX = vertices[q].position.x, maxX = minX;
      float minY = vertices[q].position.y, maxY = minY;
      for (size_t k = q; k < q + 4; ++k) {
        minX = std::min(minX, vertices[k].position.x);
        maxX = std::max(maxX, vertices[k].position.x);
        minY = std::min(minY, vertices[k].position.y);
        maxY = std::max(maxY, vertices[k].position.y);
      }
      // Clipped to the target: a box from x 150 to 250 on a target ending at 200 counts 50. A box
      // wholly outside gives a negative difference, which becomes 0 so that it cannot cancel other
      // area.
      const double w =
          std::max(0.0, double(std::min(maxX, target.maxX())) - std::max(minX, target.minX()));
      const double h =
          std::max(0.0, double(std::min(maxY, target.maxY())) - std::max(minY, target.minY()));
      area += w * h;
      // Counted even when the clipped area is 0, since the test compares this with the number of
      // particles.
      ++quads;
    }
    inner_.drawTriangles(texture, vertices, indices, blend);
  }
  bool beginTarget(Texture2D& target, bool clear) override {
    return inner_.beginTarget(target, clear);
  }
  void endTarget() override { inner_.endTarget(); }
  Image readPixels() override { return inner_.readPixels(); }
  void captureFrame(std::function<void(const Image&)> done) override {
    inner_.captureFrame(std::move(done));
  }
  Size getOutputSize() const override { return inner_.getOutputSize(); }
  Rect getTargetRect() const override { return inner_.getTargetRect(); }

 private:
  // Borrowed, so the wrapped renderer must outlive this object.
  Renderer& inner_;
};

// Files at the documented limits (10,000 particles, 100,000 a second, an hour's life, 4,096
// points) once froze the game for minutes: every frame stays within the drawing budget, and
// still shows particles. A modest file draws every particle it has.
TEST_F(ParticleSystemTest, EveryFrameOfAFileAtTheLimitsStaysWithinTheDrawingBudget) {
  struct Case {
    const char* json;
    // Set for the modest file, where the budget must not cost a single particle. Its 12 frames
    // make 0.2 s, in which 200 a second reaches the maximum of 40.
    bool everyParticle;
  };
  const Case cases[] = {
      {R"({"maxParticles": 10000, "emissionRate": 100000, "life": 3600, "duration": -1,
           "startSize": 4096, "endSize": 4096, "speed": 0})",
       false},
      {R"({"maxParticles": 10000, "emissionRate": 100000, "life": 3600, "lifeVariance": 3600,
           "duration": 3600, "startSize": 4096, "startSizeVariance": 4096, "endSize": 4096,
           "rotationVariance": 36000, "endRotationVariance": 36000, "speed": 100000,
           "speedVariance": 100000, "angleVariance": 36000, "positionVariance": [100000, 100000],
           "blend": "add"})",
       false},
      {R"({"maxParticles": 10000, "emissionRate": 100000, "life": 3600, "startSize": 64,
           "positionVariance": [100, 80], "speed": 0})",
       false},
      {R"({"maxParticles": 40, "emissionRate": 200, "life": 0.8, "startSize": 36,
           "endSize": 8})",
       true},
  };
  CoverageCounter counter(*renderer);
  attachRenderer(&counter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ParticleSystem* system = start(c.json);
    // Centred so that the particles land on the target, where their area counts.
    system->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    size_t mostQuads = 0;
    for (int frame = 0; frame < 12; ++frame) {
      step(1.0f / 60);
      EXPECT_LE(counter.area, ParticleSystem::kMaxDrawnArea) << "frame " << frame;
      if (c.everyParticle) {
        EXPECT_EQ(counter.quads, size_t(system->getParticleCount())) << "frame " << frame;
      }
      // Drawing nothing would meet the budget too, so the best frame is kept and must show at
      // least one quad.
      mostQuads = std::max(mostQuads, counter.quads);
    }
    EXPECT_GT(mostQuads, 0u);
    system->removeFromParent();
  }
  // The counter is a local and is destroyed when the test ends, so the fixture's own renderer goes
  // back first.
  attachRenderer(renderer.get());
}

TEST(ParticleDescriptionTest, EveryNumberIsClampedToItsDocumentedRange) {
  // Signed values such as speed, angle, gravity and rotation clamp to the same limit on both sides
  // of zero, while life, sizes and variances stop at 0 from below. Colour channels clamp to 0..1,
  // so 2 and 9 become 1 and -1 becomes 0.
  ParticleDescription d = described(R"({"duration": 1e30, "emissionRate": 1e30, "life": -5,
      "lifeVariance": 1e30, "speed": -1e30, "speedVariance": -3, "angle": 1e30,
      "gravity": [1e30, -1e30], "startSize": -4, "endSize": 1e30, "startSizeVariance": 1e30,
      "startColor": [2, -1, 0.5, 9], "rotation": -1e30, "positionVariance": [-1, 1e30]})");
  EXPECT_EQ(d.duration, ParticleDescription::kLongestDuration);
  EXPECT_EQ(d.emissionRate, ParticleDescription::kHighestRate);
  EXPECT_EQ(d.life, 0);
  EXPECT_EQ(d.lifeVariance, ParticleDescription::kLongestLife);
  EXPECT_EQ(d.speed, -ParticleDescription::kFastest);
  EXPECT_EQ(d.speedVariance, 0);
  EXPECT_EQ(d.angle, ParticleDescription::kWidestTurn);
  EXPECT_EQ(d.gravity, Vec2(ParticleDescription::kFastest, -ParticleDescription::kFastest));
  EXPECT_EQ(d.startSize, 0);
  EXPECT_EQ(d.endSize, ParticleDescription::kLargestSize);
  EXPECT_EQ(d.startSizeVariance, ParticleDescription::kLargestSize);
  EXPECT_EQ(d.startColor.r, 1);
  EXPECT_EQ(d.startColor.g, 0);
  EXPECT_EQ(d.startColor.a, 1);
  EXPECT_EQ(d.rotation, -ParticleDescription::kWidestTurn);
  EXPECT_EQ(d.positionVariance, Vec2(0, ParticleDescription::kWidestSpread));
  // A life of 0 would derive an endless rate.
  EXPECT_EQ(described(R"({"life": 0})").effectiveRate(), 100.0f);
  // A tiny positive life still takes part in the division, so the derived rate must be capped as
  // well.
  EXPECT_EQ(described(R"({"life": 1e-30})").effectiveRate(), ParticleDescription::kHighestRate);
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

  // 1e12 does not fit a 32-bit int, so the clamp has to come before the conversion. A duration of
  // -7 becomes -1, the endless value.
  ParticleDescription clamped = described(R"({"maxParticles": 1e12, "duration": -7})");
  EXPECT_EQ(clamped.maxParticles, 10000);
  EXPECT_EQ(clamped.duration, -1);
  // Valid JSON, but an array rather than an object, so parsing reports failure.
  EXPECT_FALSE(ParticleDescription().parse("[1, 2]"));
}

}  // namespace
}  // namespace engine
