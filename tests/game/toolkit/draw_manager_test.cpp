// SPDX-License-Identifier: MIT
#include "game/toolkit/draw_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/support/engine_fixture.h"
#include "game/support/game_harness.h"
#include "game/toolkit/draw_stroke.h"
#include "reference_painter.h"

namespace {

// Checks the drawing manager by sending it touches in world coordinates, stepping the runtime and
// comparing pixels. The manager must first be armed with a sprite, a canvas file and a source
// file; touches then only queue stamps, and the next timed pass paints them into the canvas image
// and shows it through the sprite's texture. The fixture's pictures are flat colours with
// different red values, so counting one red value tells how much of the canvas came from which
// picture.
constexpr int kWidth = 120;
constexpr int kHeight = 80;
// The sprite's bottom-left corner in the world; node space is world minus this.
const engine::Vec2 kOrigin{100, 200};

// Pictures go to a folder per test, as ctest runs the tests side by side.
std::string writePicture(const std::string& name, engine::Color4B color) {
  const std::filesystem::path dir = std::filesystem::path(ENCORE_BINARY_DIR) / "draw_manager_test" /
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(dir);
  engine::Image image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, color);
  const std::string path = (dir / name).string();
  image.saveToPNG(path);
  return path;
}

std::vector<uint8_t> bytesOf(const engine::Image& image) {
  // Two pointers cannot form a list of bytes, so the braces pick the range constructor and copy
  // the pixels. The copy stays as it was when later passes paint the image.
  return {image.getData(), image.getData() + image.getDataLen()};
}

// Pixels of `image` whose red byte is `red`.
int countRed(const engine::Image& image, uint8_t red) {
  int n = 0;
  // Pixels are four bytes each with red first, hence the stride.
  for (size_t i = 0; i < image.getDataLen(); i += 4) n += image.getData()[i] == red;
  return n;
}

class DrawManagerTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvasFile = writePicture("canvas.png", {10, 20, 30, 255});
    sourceFile = writePicture("source.png", {200, 100, 50, 255});
    otherSourceFile = writePicture("other.png", {90, 90, 90, 255});
    // Textures cached under these paths would hide the files just written.
    engine::TextureCache::instance().removeAllTextures();
    sprite = engine::Sprite::create(canvasFile);
    // With the anchor at the corner, the position is the bottom-left corner itself, which world()
    // relies on.
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(kOrigin);
    scene->addChild(sprite);
    painter = MivoDrawManager::create();
    scene->addChild(painter);
  }

  void arm(DRAWTYPE type, int radius, bool isAuto, const std::string& source = {}) {
    painter->onAddDrawImage(sprite, canvasFile, source.empty() ? sourceFile : source, type, radius,
                            isAuto);
  }
  static engine::Vec2 world(float x, float y) { return kOrigin + engine::Vec2(x, y); }
  // One step of exactly the pass interval, so everything queued so far is painted by a single
  // pass.
  static void pass() { engine::Runtime::instance().step(0.05f); }
  const engine::Image& canvas() { return *painter->getInitImageIcon(canvasFile); }
  const engine::Image& shown() { return sprite->getTexture()->getImage(); }

  std::string canvasFile, sourceFile, otherSourceFile;
  engine::Sprite* sprite = nullptr;
  MivoDrawManager* painter = nullptr;
};

TEST_F(DrawManagerTest, TapPaintsOneDiscAtTheTouchAndShowsTheCanvas) {
  engine::Texture2D* picture = sprite->getTexture();
  arm(DRAW_COPY, 5, true);
  painter->onDrawBegan(world(30.5f, 40.25f));
  engine::Runtime::instance().step(0.04f);
  EXPECT_EQ(countRed(canvas(), 200), 0) << "the pass runs every 0.05 s";
  engine::Runtime::instance().step(0.01f);
  EXPECT_EQ(countRed(canvas(), 200), 69);  // lattice points strictly inside radius 5
  // Node-space (30, 40) is image row height − 40, counted from the top.
  EXPECT_EQ(canvas().getPixel(30, kHeight - 40).r, 200);
  // Row 35 is node-space y 45, exactly 5 from the centre at (30, 40). The disc takes only points
  // strictly nearer than its radius, so this pixel keeps the canvas's red.
  EXPECT_EQ(canvas().getPixel(30, kHeight - 45).r, 10);
  ASSERT_NE(sprite->getTexture(), picture);
  EXPECT_EQ(bytesOf(shown()), bytesOf(canvas()));
  // The file's shared texture keeps the unpainted picture.
  EXPECT_EQ(countRed(picture->getImage(), 200), 0);
}

// The engine's passes equal the plain loop over the stamps of the same touches: the disc at the
// new point first, then 11 bars 11 × 51 from the previous point (copy, radius 25, 10 units).
TEST_F(DrawManagerTest, ADragPaintsExactlyItsStamps) {
  struct Case {
    DRAWTYPE type;
    bool isAuto;
    std::vector<engine::Vec2> points;
  };
  // Between them the touches cover fractional points, a move shorter than one unit, (80.4, 20.6)
  // to (81, 21), and discs cut off by the canvas edges, such as radius 25 at (110, 5).
  const Case cases[] = {
      {DRAW_COPY, true, {{40, 40}, {50, 40}}},
      {DRAW_COVER, true, {{10.5f, 70.2f}, {31.7f, 52.9f}, {60.1f, 61.f}, {62.f, 10.3f}}},
      {DRAW_CLEAR, true, {{110.f, 5.f}, {80.4f, 20.6f}, {81.f, 21.f}}},
      {DRAW_COPY, false, {{0.f, 0.f}, {70.f, 70.f}, {119.f, 1.f}}},
  };
  for (const Case& c : cases) {
    painter->onClearDrawImage(canvasFile);
    arm(c.type, 25, c.isAuto);
    // Both snapshots are taken before any stamp is painted, so the reference starts from the same
    // pixels as the manager.
    std::vector<uint8_t> expected = bytesOf(canvas());
    const std::vector<uint8_t> source = bytesOf(*painter->getDrawImageIcon(sourceFile));
    std::vector<DrawRect> stamps{makeDiscStamp(c.points[0], 25)};
    painter->onDrawBegan(world(c.points[0].x, c.points[0].y));
    for (size_t i = 1; i < c.points.size(); ++i) {
      appendMoveStamps(c.points[i - 1], c.points[i], 25, c.type, c.isAuto, stamps);
      painter->onDrawMoved(world(c.points[i].x, c.points[i].y));
    }
    pass();
    referencePaint(c.type, 25, stamps, kWidth, kHeight, expected, source);
    EXPECT_EQ(bytesOf(canvas()), expected) << "rule " << c.type;
    // The queue is already empty, so the pass after this lift releases the source and the next
    // case starts from idle.
    painter->onDrawEnd();
    pass();
  }
}

// One texture of the canvas's own, updated in place once per pass, only when a pixel changed.
TEST_F(DrawManagerTest, TextureUpdatesInPlaceOncePerChangingPass) {
  arm(DRAW_COPY, 6, false);
  painter->onDrawBegan(world(20, 20));
  pass();
  // The first painting pass has given the sprite the canvas's own texture, so the revision is read
  // only now; later passes must keep this same object.
  engine::Texture2D* texture = sprite->getTexture();
  const uint32_t revision = texture->getRevision();

  painter->onDrawMoved(world(40, 20));
  painter->onDrawMoved(world(60, 20));
  painter->onDrawMoved(world(80, 20));
  pass();
  EXPECT_EQ(sprite->getTexture(), texture);
  EXPECT_EQ(texture->getRevision(), revision + 1);
  EXPECT_EQ(bytesOf(shown()), bytesOf(canvas()));

  painter->onDrawMoved(world(80, 20));  // already painted: nothing changes
  pass();
  // Without isAuto only the disc at the new point is stamped. A trail from x 80 to -50 would have
  // painted the untouched pixels left of x 15 and raised the revision.
  painter->onDrawMoved(world(-50, 20));  // wholly outside
  pass();
  EXPECT_EQ(texture->getRevision(), revision + 1);
}

TEST_F(DrawManagerTest, StampsWhollyOutsideLeaveTheTextureAsItWas) {
  engine::Texture2D* picture = sprite->getTexture();
  arm(DRAW_CLEAR, 10, true);
  // Down the left side, then along below the bottom edge.
  painter->onDrawBegan(world(-30, 40));
  // The path goes round the corner without touching the canvas: with the radius of 10 added, the
  // first leg reaches x -10 at most and the second y -15.
  painter->onDrawMoved(world(-20, -30));
  painter->onDrawMoved(world(40, -25));
  pass();
  EXPECT_EQ(sprite->getTexture(), picture);
  EXPECT_EQ(countRed(canvas(), 10), kWidth * kHeight);
}

TEST_F(DrawManagerTest, PaintSurvivesANewStrokeUntilTheCanvasIsCleared) {
  arm(DRAW_COPY, 8, true);
  painter->onDrawBegan(world(20, 20));
  painter->onDrawEnd();
  pass();
  // The first pass paints the disc and this one finds the queue empty, which ends the stroke
  // before the manager is armed again.
  pass();
  const int firstStroke = countRed(canvas(), 200);
  ASSERT_GT(firstStroke, 0);

  // The second source has red 90, and its disc is about 80 units from the first, so the strokes
  // cannot overlap and the count of 200 must stay the same.
  arm(DRAW_COPY, 8, true, otherSourceFile);
  painter->onDrawBegan(world(90, 60));
  pass();
  EXPECT_EQ(countRed(canvas(), 200), firstStroke);
  EXPECT_GT(countRed(canvas(), 90), 0);

  painter->onClearDrawImage(canvasFile);
  engine::Image file;
  file.initWithFile(canvasFile);
  EXPECT_EQ(bytesOf(canvas()), bytesOf(file));
  EXPECT_GT(countRed(shown(), 200), 0) << "the texture is the caller's to reset";
}

TEST_F(DrawManagerTest, LiftingReleasesTheSourceOnlyAfterTheQueueIsPainted) {
  arm(DRAW_COPY, 4, false);
  painter->onDrawBegan(world(10, 10));
  painter->onDrawEnd();
  pass();  // paints the stamps queued before the lift
  const int disc = countRed(canvas(), 200);
  EXPECT_GT(disc, 0);
  EXPECT_NE(painter->getDrawImage(), nullptr);
  pass();  // finds the queue empty: idle
  EXPECT_EQ(painter->getDrawImage(), nullptr);
  // Once the source is released, even a new touch does not revive the stroke; the manager has to
  // be armed again.
  painter->onDrawBegan(world(50, 50));
  painter->onDrawMoved(world(60, 50));
  pass();
  EXPECT_EQ(countRed(canvas(), 200), disc) << "touches while idle are ignored";
}

TEST_F(DrawManagerTest, ANewTouchWithinThePassKeepsTheStrokeArmed) {
  arm(DRAW_COPY, 4, false);
  painter->onDrawBegan(world(10, 10));
  painter->onDrawEnd();
  // This touch cancels the pending lift. Otherwise the second pass below, finding the queue empty,
  // would release the source and the last move would paint nothing.
  painter->onDrawBegan(world(30, 10));
  pass();
  const int twoDiscs = countRed(canvas(), 200);
  pass();
  painter->onDrawMoved(world(50, 10));
  pass();
  // The centres are 20 apart with radius 4, so the discs are equal and separate: 45 pixels each,
  // 90 for two and 135 for three.
  EXPECT_EQ(countRed(canvas(), 200), twoDiscs * 3 / 2);
  EXPECT_NE(painter->getDrawImage(), nullptr);
}

TEST_F(DrawManagerTest, AnUndecodableFilePaintsNothing) {
  const std::string broken = std::filesystem::path(sourceFile).replace_filename("broken.png");
  std::ofstream(broken) << "not a picture";
  engine::Texture2D* picture = sprite->getTexture();
  // The capture has to exist before arming, because that is when the file is decoded and the
  // message logged.
  engine::LogCapture log;
  arm(DRAW_COPY, 10, true, broken);
  EXPECT_EQ(log.count("broken.png"), 1);
  painter->onDrawBegan(world(30, 30));
  painter->onDrawMoved(world(60, 30));
  pass();
  EXPECT_EQ(sprite->getTexture(), picture);
  EXPECT_EQ(countRed(canvas(), 10), kWidth * kHeight);

  // A missing canvas is empty too: nothing is painted and nothing is shown.
  painter->onAddDrawImage(sprite, "missing.png", sourceFile, DRAW_COPY, 10, true);
  painter->onDrawBegan(world(30, 30));
  pass();
  EXPECT_EQ(sprite->getTexture(), picture);
}

// The sprite is held while armed: a view torn down mid-stroke leaves nothing dangling.
TEST_F(DrawManagerTest, ASpriteRemovedMidStrokeIsStillSafeToPaint) {
  arm(DRAW_COPY, 6, false);
  painter->onDrawBegan(world(20, 20));
  sprite->removeFromParent();
  // The pointer does not own the sprite, so it is cleared before the drain can free what it points
  // to.
  sprite = nullptr;
  steps({0.01f});  // the autorelease drain runs
  pass();
  EXPECT_GT(countRed(canvas(), 200), 0);
}

TEST_F(DrawManagerTest, PassesStopWhenTheEngineLeavesTheScene) {
  arm(DRAW_COPY, 6, false);
  // Leaving the scene drops the parent's reference, so this one keeps the manager alive until the
  // scene holds it again.
  painter->retain();
  painter->removeFromParent();
  painter->onDrawBegan(world(20, 20));
  pass();
  EXPECT_EQ(countRed(canvas(), 200), 0);
  scene->addChild(painter);
  painter->release();
  // The touch made outside the scene stayed queued and is painted by the first pass after the
  // return.
  pass();
  EXPECT_GT(countRed(canvas(), 200), 0);
}

TEST_F(GameTest, TheSharedEngineHangsUnderTheRunningScene) {
  // The scene must be running first, as the shared manager attaches itself to it.
  engine::Scene* root = game.runEmptyScene();
  MivoDrawManager* shared = MivoDrawManager::getInstance();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->getParent(), root);
  EXPECT_EQ(MivoDrawManager::getInstance(), shared);
}

}  // namespace
