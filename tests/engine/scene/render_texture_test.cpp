// SPDX-License-Identifier: MIT
#include "engine/scene/render_texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/support/render_fixture.h"

namespace engine {
namespace {

using testing::colorNear;
using testing::solidImage;

constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kClear{0, 0, 0, 0};

class RenderTextureTest : public testing::SceneRenderTest {
 protected:
  // A container at (60, 40) holding a 20 x 10 green sprite centred at (15, 25) inside it:
  // on screen the sprite covers x 65..85, y 60..70.
  Node* buildSubtree() {
    // The anchor is set to the corner so that the container's position is the origin its child is
    // measured from: 60 + 15 = 75 and 40 + 25 = 65 for the sprite's centre.
    Node* container = Node::create();
    container->setAnchorPoint(Vec2(0, 0));
    container->setPosition(60, 40);
    scene->addChild(container);
    Sprite* sprite = Sprite::createWithImage(solidImage(20, 10, kGreen));
    sprite->setPosition(15, 25);
    container->addChild(sprite);
    return container;
  }
};

TEST_F(RenderTextureTest, CapturesASubtreeAtItsWorldPosition) {
  Node* subtree = buildSubtree();
  RenderTexture* capture = RenderTexture::create(kWidth, kHeight);
  ASSERT_NE(capture, nullptr);
  capture->beginWithClear();
  capture->drawNode(subtree);
  capture->end();

  Image pixels = capture->newImage();
  ASSERT_EQ(pixels.getWidth(), kWidth);
  ASSERT_EQ(pixels.getHeight(), kHeight);
  // The two green samples lie one pixel inside opposite corners and the next two just past the
  // left and top edges, so a shift of two pixels in any direction fails.
  EXPECT_EQ(pixelAt(pixels, 66, 61), kGreen);
  EXPECT_EQ(pixelAt(pixels, 84, 69), kGreen);
  EXPECT_EQ(pixelAt(pixels, 64, 65), kClear);
  EXPECT_EQ(pixelAt(pixels, 75, 71), kClear);
  EXPECT_EQ(pixelAt(pixels, 10, 10), kClear);

  // Shown through its display sprite anchored at the bottom-left, the capture lands exactly on
  // the original.
  subtree->setVisible(false);
  capture->getSprite()->setAnchorPoint(Vec2(0, 0));
  scene->addChild(capture);
  Image frame = step();
  EXPECT_EQ(pixelAt(frame, 66, 61), kGreen);
  EXPECT_EQ(pixelAt(frame, 84, 69), kGreen);
  // The cleared part of the capture is transparent, so the frame's black background shows through.
  EXPECT_EQ(pixelAt(frame, 64, 65), kBlack);
}

TEST_F(RenderTextureTest, DisplaySpriteAnchorPlacesTheCaptureAtTheNodeOrigin) {
  // As the portrait's face transplant does: anchor (x / W, y / H) puts world point (x, y) of the
  // capture on the render texture's position.
  Node* subtree = buildSubtree();
  RenderTexture* capture = RenderTexture::create(kWidth, kHeight);
  capture->beginWithClear();
  capture->drawNode(subtree);
  capture->end();
  subtree->setVisible(false);
  // This anchor is the sprite's centre in the capture, (75, 65). Putting it at (120, 100) shifts
  // everything by (45, 35), so the green should cover x 110..130 and y 95..105.
  capture->getSprite()->setAnchorPoint(Vec2(75.0f / kWidth, 65.0f / kHeight));
  capture->setContentSize(Size(20, 10));  // does not move it: its anchor is the bottom-left
  capture->setPosition(120, 100);
  scene->addChild(capture);
  Image frame = step();
  EXPECT_EQ(pixelAt(frame, 111, 96), kGreen);
  EXPECT_EQ(pixelAt(frame, 129, 104), kGreen);
  EXPECT_EQ(pixelAt(frame, 131, 100), kBlack);
  // The original is hidden and the capture has moved away, so nothing may be left at the old
  // centre.
  EXPECT_EQ(pixelAt(frame, 75, 65), kBlack);
}

TEST_F(RenderTextureTest, BeginWithoutClearDrawsOverTheLastCapture) {
  Node* subtree = buildSubtree();
  RenderTexture* capture = RenderTexture::create(kWidth, kHeight);
  capture->beginWithClear({0, 0, 255, 255});
  // Nothing is drawn in this first pass, yet it leaves the whole texture blue for the second to
  // draw over.
  capture->end();
  capture->begin();
  capture->drawNode(subtree);
  capture->end();
  Image pixels = capture->newImage();
  EXPECT_EQ(pixelAt(pixels, 70, 65), kGreen);
  // The extra parentheses keep the preprocessor from splitting the braced colour at its commas
  // into several macro arguments.
  EXPECT_EQ(pixelAt(pixels, 10, 10), (Color4B{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, SavesAPNGWithAlpha) {
  Node* subtree = buildSubtree();
  // Set on the container, so the sprite inside must inherit it.
  subtree->setOpacity(128);
  // The size is just large enough to hold the sprite, which reaches x = 85 and y = 70.
  RenderTexture* capture = RenderTexture::create(100, 80);
  capture->beginWithClear();
  capture->drawNode(subtree);
  capture->end();
  auto path = testing::scratchPath("render_texture.png");
  ASSERT_TRUE(capture->saveToFile(path.string()));
  Image saved;
  ASSERT_TRUE(saved.initWithFile(path.string()));
  std::filesystem::remove(path);
  ASSERT_EQ(saved.getWidth(), 100);
  ASSERT_EQ(saved.getHeight(), 80);
  // Green comes back as 128 and not 255 because the pixels hold colour already multiplied by
  // alpha. The tolerance of 1 allows for rounding.
  EXPECT_TRUE(colorNear(pixelAt(saved, 70, 65), {0, 128, 0, 128}, 1));
  EXPECT_EQ(pixelAt(saved, 10, 10), kClear);
}

// One bad side is enough for a refusal, which is a null result: a width of zero, or a height of
// 9000 beside a valid width.
TEST_F(RenderTextureTest, RefusesImpossibleSizes) {
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  EXPECT_EQ(RenderTexture::create(10, 9000), nullptr);
}

}  // namespace
}  // namespace engine
