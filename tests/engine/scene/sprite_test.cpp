// SPDX-License-Identifier: MIT
#include "engine/scene/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

using testing::colorNear;
using testing::solidImage;

// Draws sprites into a frame and reads the pixels back, and looks at the textures the sprites
// hold. The drawing tests change one sprite, render with step() and compare the returned image
// with expectations given in scene points. Image rows count from the top while scene y grows
// upwards, so reading a pixel means flipping its row. The remaining tests follow content size,
// texture sharing and a file that cannot be found.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// 60 x 20: the left half red, the right half blue.
Image redBlueImage() {
  Image image = solidImage(60, 20, kRed);
  for (int y = 0; y < 20; ++y)
    for (int x = 30; x < 60; ++x) image.setPixel(x, y, kBlue);
  return image;
}

class SpriteTest : public testing::SceneRenderTest {};

// Checks every pixel: inside a rectangle its colour exactly, outside black, and any value
// within one pixel of an edge (where coverage rounding decides).
void expectCovers(const Image& frame, const Rect& red, const Rect& blue) {
  int checked = 0;
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next case.
  for (int row = 0; row < frame.getHeight(); ++row) {
    for (int x = 0; x < frame.getWidth(); ++x) {
      // Flips the row and takes the pixel's centre: in a frame 160 high, row 79 has its centre at
      // 160 - 1 - 79 + 0.5 = 80.5.
      Vec2 centre(float(x) + 0.5f, float(frame.getHeight() - 1 - row) + 0.5f);
      // For a rectangle from x 70 to 100, only centres between 71 and 99 must have the exact
      // colour. The seam between red and blue is skipped in the same way.
      auto deepInside = [&](const Rect& r) {
        return centre.x > r.minX() + 1 && centre.x < r.maxX() - 1 && centre.y > r.minY() + 1 &&
               centre.y < r.maxY() - 1;
      };
      auto nearOrInside = [&](const Rect& r) {
        return centre.x > r.minX() - 1 && centre.x < r.maxX() + 1 && centre.y > r.minY() - 1 &&
               centre.y < r.maxY() + 1;
      };
      Color4B pixel = frame.getPixel(x, row);
      if (deepInside(red)) {
        ASSERT_EQ(pixel, kRed) << "x " << x << " y " << centre.y;
      } else if (deepInside(blue)) {
        ASSERT_EQ(pixel, kBlue) << "x " << x << " y " << centre.y;
      } else if (!nearOrInside(red) && !nearOrInside(blue)) {
        ASSERT_EQ(pixel, kBlack) << "x " << x << " y " << centre.y;
      } else {
        continue;
      }
      ++checked;
    }
  }
  // More than nine tenths of the frame must really have been compared, so the skipped bands cannot
  // hide a wrong picture.
  EXPECT_GT(checked, frame.getWidth() * frame.getHeight() * 9 / 10);
}

TEST_F(SpriteTest, CoversTheTransformedRectangle) {
  // The rectangles follow from the centre at (100, 80). Upright, 60 x 20 spans (70, 70) to (130,
  // 90); a quarter turn makes that (90, 50) to (110, 110). A negative x scale swaps the colours,
  // and doubling gives 120 x 40 from (40, 60).
  struct Case {
    const char* name;
    float rotation, scaleX, scaleY;
    Rect red, blue;
  } cases[] = {
      {"upright", 0, 1, 1, Rect(70, 70, 30, 20), Rect(100, 70, 30, 20)},
      // Positive rotation turns clockwise on screen: the right (blue) end points down.
      {"rotated 90", 90, 1, 1, Rect(90, 80, 20, 30), Rect(90, 50, 20, 30)},
      {"rotated -90", -90, 1, 1, Rect(90, 50, 20, 30), Rect(90, 80, 20, 30)},
      {"mirrored", 0, -1, 1, Rect(100, 70, 30, 20), Rect(70, 70, 30, 20)},
      {"mirrored and doubled", 0, -2, 2, Rect(100, 60, 60, 40), Rect(40, 60, 60, 40)},
      {"flipped upside down", 0, 1, -1, Rect(70, 70, 30, 20), Rect(100, 70, 30, 20)},
  };
  Sprite* sprite = Sprite::createWithImage(redBlueImage());
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  sprite->setPosition(100, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One sprite serves all cases, so rotation and scale are both set each time; otherwise one
    // case would leak into the next.
    sprite->setRotation(c.rotation);
    sprite->setScale(c.scaleX, c.scaleY);
    expectCovers(step(), c.red, c.blue);
  }
}

TEST_F(SpriteTest, OpacityAndTintBlendIntoTheFrame) {
  Node* parent = Node::create();
  scene->addChild(parent);
  Sprite* sprite = Sprite::createWithImage(solidImage(40, 40, {255, 255, 255, 255}));
  parent->addChild(sprite);
  sprite->setPosition(50, 50);
  // White times the tint is the tint, and over black the opacity scales it. Two opacities
  // multiply: 255 * 128 / 255 * 128 / 255 = 64.25, hence 64.
  struct Case {
    const char* name;
    uint8_t own, parents;
    Color3B tint;
    Color4B expected;
  } cases[] = {
      {"opacity 128", 128, 255, {255, 0, 0}, {128, 0, 0, 255}},
      {"parent's opacity 128 cascades", 255, 128, {255, 0, 0}, {128, 0, 0, 255}},
      {"both halve", 128, 128, {0, 255, 0}, {0, 64, 0, 255}},
      {"tint", 255, 255, {10, 128, 250}, {10, 128, 250, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite->setOpacity(c.own);
    parent->setOpacity(c.parents);
    sprite->setColor(c.tint);
    Image frame = step();
    EXPECT_TRUE(colorNear(frame.getPixel(50, kHeight - 50), c.expected, 1));
  }
}

TEST_F(SpriteTest, ContentSizeFollowsTheTexture) {
  Sprite* sprite = Sprite::createWithImage(solidImage(12, 7, kRed));
  EXPECT_EQ(sprite->getContentSize(), Size(12, 7));
  sprite->setTexture(Texture2D::createWithImage(solidImage(30, 4, kBlue)));
  EXPECT_EQ(sprite->getContentSize(), Size(30, 4));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, UpdateWithImageNeverWritesASharedTexture) {
  // Two sprites of one cached picture; painting one re-textures only that one, and in place.
  auto path = testing::scratchPath("canvas.png");
  ASSERT_TRUE(solidImage(8, 8, kRed).saveToPNG(path.string()));
  Sprite* painted = Sprite::create(path.string());
  Sprite* other = Sprite::create(path.string());
  Texture2D* shared = painted->getTexture();
  ASSERT_EQ(other->getTexture(), shared);

  // The other sprite shows this texture too, so painting has to give the painted one a texture of
  // its own.
  painted->updateWithImage(solidImage(8, 8, kBlue));
  Texture2D* own = painted->getTexture();
  EXPECT_NE(own, shared);
  EXPECT_EQ(shared->getImage().getPixel(0, 0), kRed);
  painted->updateWithImage(solidImage(8, 8, kBlack));
  EXPECT_EQ(painted->getTexture(), own);  // the same texture, new pixels
  EXPECT_EQ(own->getImage().getPixel(3, 3), kBlack);
  // An empty image changes nothing; the sprite keeps its texture.
  painted->updateWithImage(Image());
  EXPECT_EQ(painted->getTexture(), own);

  // Back to the file: the cache still has the unpainted picture.
  painted->setTexture(path.string());
  EXPECT_EQ(painted->getTexture(), shared);
  // After the return to the cached texture the sprite no longer has a private one, so this paint
  // must make one again.
  painted->updateWithImage(solidImage(8, 8, kBlue));
  EXPECT_NE(painted->getTexture(), shared);
  std::filesystem::remove(path);
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteAndOneLogLine) {
  LogCapture log;
  Sprite* sprite = Sprite::create("no/such/picture.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size());
  EXPECT_EQ(log.count("no/such/picture.png"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  scene->addChild(sprite);
  EXPECT_EQ(step().getPixel(100, 80), kBlack);
}

}  // namespace
}  // namespace engine
