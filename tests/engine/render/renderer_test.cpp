// SPDX-License-Identifier: MIT
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/sanitizer.h"
#include "engine/render/texture_cache.h"
#include "engine/support/render_fixture.h"

namespace engine {
namespace {

using testing::colorNear;
using testing::solidImage;

// Draws solid-colour textures through the renderer and compares the pixels read back with colours
// worked out by hand, covering placement, blending, render targets, texture updates, frame capture
// and memory use. Most tests go through frameWith, which runs one whole frame and reads it before
// endFrame closes it. Drawing into a target is bracketed by beginTarget and endTarget instead, and
// a readPixels between them returns the target's pixels. The fixture's renderer is shared by the
// helpers, so a test that resets it must call SetUp before drawing again. The last test makes its
// own renderer and watches the process's memory rather than pixels.
class RendererTest : public testing::RenderTest {
 protected:
  // Every texel has the same colour, so a 4x4 texture can be stretched over a rectangle of another
  // size without the expected colour depending on where it is sampled.
  RefPtr<Texture2D> solid(Color4B color, int size = 4) {
    return RefPtr<Texture2D>(Texture2D::createWithImage(solidImage(size, size, color)));
  }
  // One frame cleared to `clear` with `texture` over `rect`, read back.
  Image frameWith(Texture2D* texture, const Rect& rect, Color4B vertex = {255, 255, 255, 255},
                  BlendMode blend = BlendMode::Normal, Color4B clear = {0, 0, 0, 255}) {
    beginFrame(clear);
    renderer->drawTexture(texture, AffineTransform::identity(), rect, vertex, blend);
    Image frame = renderer->readPixels();
    renderer->endFrame();
    return frame;
  }
};

TEST_F(RendererTest, QuadCoversExactlyItsPixelsWithYUp) {
  auto red = solid({255, 0, 0, 255});
  Image frame = frameWith(red.get(), Rect(10, 20, 30, 40));
  ASSERT_EQ(frame.getWidth(), kWidth);
  ASSERT_EQ(frame.getHeight(), kHeight);
  int covered = 0;
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      // Row 0 is the top of the image while world y grows upwards, so the row is flipped and 0.5
      // added to reach the pixel's centre. The bottom row gives 0.5, and the rectangle from y 20
      // to 60 takes the centres 20.5 to 59.5, which is 40 rows. A centre never lands on an edge,
      // so the strict comparisons leave no doubtful pixel.
      float worldY = float(kHeight - 1 - row) + 0.5f;
      bool inside = x >= 10 && x < 40 && worldY > 20 && worldY < 60;
      Color4B p = frame.getPixel(x, row);
      ASSERT_EQ(p, (inside ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 255}))
          << "x " << x << " row " << row;
      covered += inside;
    }
  }
  // The comparison in the loop would also hold if part of the rectangle lay outside the frame. The
  // count rules that out: all 1200 pixels must have been visited.
  EXPECT_EQ(covered, 30 * 40);
}

TEST_F(RendererTest, BlendingFollowsTheDocumentedRules) {
  struct Case {
    const char* name;
    Color4B clear, texel, vertex;
    BlendMode blend;
    // Normal weighs the source by its alpha: 128 over white leaves 255 * 127 / 255 = 127 in green
    // and blue. The tint scales first, 200 * 128 / 255 = 100. Additive sums and stops at 255, so
    // 50 + 255 stays 255. Premultiplied adds the source colour as it is and fades only what lies
    // below: blue 200 * 127 / 255 is about 100.
    Color4B expected;
  } cases[] = {
      {"opacity 128 over black",
       {0, 0, 0, 255},
       {255, 0, 0, 255},
       {255, 255, 255, 128},
       BlendMode::Normal,
       {128, 0, 0, 255}},
      {"opacity 128 over white",
       {255, 255, 255, 255},
       {255, 0, 0, 255},
       {255, 255, 255, 128},
       BlendMode::Normal,
       {255, 127, 127, 255}},
      {"half-transparent texel",
       {0, 0, 255, 255},
       {255, 255, 255, 64},
       {255, 255, 255, 255},
       BlendMode::Normal,
       {64, 64, 255, 255}},
      {"tint multiplies",
       {0, 0, 0, 255},
       {200, 200, 200, 255},
       {255, 128, 0, 255},
       BlendMode::Normal,
       {200, 100, 0, 255}},
      {"additive",
       {50, 50, 50, 255},
       {100, 0, 255, 255},
       {255, 255, 255, 255},
       BlendMode::Additive,
       {150, 50, 255, 255}},
      {"premultiplied",
       {0, 0, 200, 255},
       {100, 0, 0, 128},
       {255, 255, 255, 255},
       BlendMode::Premultiplied,
       {100, 0, 100, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto texture = solid(c.texel);
    Image frame = frameWith(texture.get(), Rect(0, 0, 50, 50), c.vertex, c.blend, c.clear);
    // The sample lies in the middle of the quad, away from its edges, and a tolerance of 1 allows
    // for rounding: the premultiplied case works out at 99.6 for blue.
    EXPECT_TRUE(colorNear(pixelAt(frame, 25, 25), c.expected, 1));
  }
}

TEST_F(RendererTest, RenderTargetComposedBackEqualsDrawingDirectly) {
  // Half-transparent red drawn into a cleared target and the target shown over white must look
  // like half-transparent red drawn straight over white.
  auto target = RefPtr<Texture2D>(Texture2D::createRenderTarget(kWidth, kHeight));
  auto red = solid({255, 0, 0, 255});
  ASSERT_TRUE(renderer->beginTarget(*target, true));
  renderer->drawTexture(red.get(), AffineTransform::identity(), Rect(20, 10, 40, 30),
                        {255, 255, 255, 128}, BlendMode::Normal);
  Image inside = renderer->readPixels();
  renderer->endTarget();
  // Blending onto transparent black has already multiplied red by its alpha, so the target holds
  // premultiplied colour: 128 red with 128 alpha.
  EXPECT_TRUE(colorNear(pixelAt(inside, 30, 20), {128, 0, 0, 128}, 1));
  EXPECT_EQ(pixelAt(inside, 100, 100), (Color4B{0, 0, 0, 0}));

  // The target has to be shown with Premultiplied. Red is then 128 + 127 = 255 over white; Normal
  // would apply the alpha a second time and give about 64 + 127 = 191.
  Image frame = frameWith(target.get(), Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255},
                          BlendMode::Premultiplied, {255, 255, 255, 255});
  EXPECT_TRUE(colorNear(pixelAt(frame, 30, 20), {255, 127, 127, 255}, 1));
  EXPECT_EQ(pixelAt(frame, 100, 100), (Color4B{255, 255, 255, 255}));
}

TEST_F(RendererTest, ReadBackKeepsEveryRowInPlaceOnScreenAndInATarget) {
  // One colour a row, so a band read back into the wrong rows or unflipped shows.
  auto white = solid({255, 255, 255, 255});
  auto drawRows = [&] {
    for (int y = 0; y < kHeight; ++y) {
      renderer->drawTexture(white.get(), AffineTransform::identity(), Rect(0, float(y), kWidth, 1),
                            {uint8_t(y), uint8_t(255 - y), 7, 255}, BlendMode::Normal);
    }
  };
  // An ASSERT that fails in here returns from the lambda only, so the caller still goes on to
  // endFrame or endTarget.
  auto expectRows = [&](const Image& image) {
    ASSERT_EQ(image.getHeight(), kHeight);
    for (int row = 0; row < kHeight; ++row) {
      const uint8_t y = uint8_t(kHeight - 1 - row);  // the top row is the highest y
      ASSERT_EQ(image.getPixel(kWidth / 2, row), (Color4B{y, uint8_t(255 - y), 7, 255}))
          << "row " << row;
    }
  };
  {
    SCOPED_TRACE("screen");
    beginFrame();
    drawRows();
    expectRows(renderer->readPixels());
    renderer->endFrame();
  }
  {
    SCOPED_TRACE("target");
    auto target = RefPtr<Texture2D>(Texture2D::createRenderTarget(kWidth, kHeight));
    ASSERT_TRUE(renderer->beginTarget(*target, true));
    drawRows();
    expectRows(renderer->readPixels());
    renderer->endTarget();
  }
}

TEST_F(RendererTest, TargetKeepsItsPixelsUnlessCleared) {
  auto target = RefPtr<Texture2D>(Texture2D::createRenderTarget(64, 64));
  auto green = solid({0, 255, 0, 255});
  auto blue = solid({0, 0, 255, 255});
  ASSERT_TRUE(renderer->beginTarget(*target, true));
  renderer->drawTexture(green.get(), AffineTransform::identity(), Rect(0, 0, 10, 10),
                        {255, 255, 255, 255}, BlendMode::Normal);
  renderer->endTarget();

  // The second pass draws well away from the first quad, so green at (5, 5) can only have survived
  // from the earlier pass.
  ASSERT_TRUE(renderer->beginTarget(*target, false));
  renderer->drawTexture(blue.get(), AffineTransform::identity(), Rect(30, 30, 10, 10),
                        {255, 255, 255, 255}, BlendMode::Normal);
  Image kept = renderer->readPixels();
  renderer->endTarget();
  EXPECT_EQ(pixelAt(kept, 5, 5), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(kept, 35, 35), (Color4B{0, 0, 255, 255}));

  ASSERT_TRUE(renderer->beginTarget(*target, true));
  Image cleared = renderer->readPixels();
  renderer->endTarget();
  EXPECT_EQ(pixelAt(cleared, 5, 5), (Color4B{0, 0, 0, 0}));
  EXPECT_EQ(pixelAt(cleared, 35, 35), (Color4B{0, 0, 0, 0}));
}

TEST_F(RendererTest, ASharedImageIsDrawnInPlaceAndCopiedOnlyWhenUpdated) {
  auto icon = makeRef<Image>(testing::solidImage(8, 8, {0, 255, 0, 255}));
  auto texture = RefPtr<Texture2D>(Texture2D::createWithSharedImage(icon));
  ASSERT_TRUE(texture);
  // Equal data pointers show that the texture reads the icon's own buffer; equal pixels alone
  // would not tell that from a copy.
  EXPECT_EQ(texture->getImage().getData(), icon->getData());
  EXPECT_EQ(pixelAt(frameWith(texture.get(), Rect(0, 0, 8, 8)), 4, 4), (Color4B{0, 255, 0, 255}));
  EXPECT_TRUE(texture->holdsPixels());  // nothing to let go of: the pixels are the icon's

  ASSERT_TRUE(texture->update(testing::solidImage(8, 8, {0, 0, 255, 255})));
  EXPECT_NE(texture->getImage().getData(), icon->getData());
  EXPECT_EQ(icon->getPixel(4, 4), (Color4B{0, 255, 0, 255}));  // the icon is left as it was
  EXPECT_EQ(pixelAt(frameWith(texture.get(), Rect(0, 0, 8, 8)), 4, 4), (Color4B{0, 0, 255, 255}));
  // An image without pixels and a null image both give a null texture.
  EXPECT_FALSE(Texture2D::createWithSharedImage(makeRef<Image>()));
  EXPECT_FALSE(Texture2D::createWithSharedImage(nullptr));
}

TEST_F(RendererTest, SameSizeUpdateReusesTheGpuTexture) {
  auto texture = solid({255, 0, 0, 255}, 8);
  frameWith(texture.get(), Rect(0, 0, 8, 8));
  // Taken after a draw, so that there is a GPU resource to compare. The same pointer after the
  // update shows reuse, and the blue pixel shows that the new contents reached it.
  const TextureResource* gpu = texture->getResource();
  ASSERT_NE(gpu, nullptr);

  ASSERT_TRUE(texture->update(solidImage(8, 8, {0, 0, 255, 255})));
  Image frame = frameWith(texture.get(), Rect(0, 0, 8, 8));
  EXPECT_EQ(texture->getResource(), gpu);
  EXPECT_EQ(pixelAt(frame, 4, 4), (Color4B{0, 0, 255, 255}));

  // Another size rebuilds the texture and changes its size.
  ASSERT_TRUE(texture->update(solidImage(16, 4, {0, 255, 0, 255})));
  EXPECT_EQ(texture->getPixelsWide(), 16);
  frame = frameWith(texture.get(), Rect(0, 0, 16, 4));
  // x 12 lies beyond the old width of 8, so the sample depends on the new size being in use.
  EXPECT_EQ(pixelAt(frame, 12, 2), (Color4B{0, 255, 0, 255}));
  EXPECT_FALSE(texture->update(Image()));
}

TEST_F(RendererTest, TextureOutlivesItsRendererAndDrawsOnTheNextOne) {
  auto texture = solid({255, 255, 0, 255});
  frameWith(texture.get(), Rect(0, 0, 8, 8));
  // The old renderer is destroyed while the texture is still held, and SetUp provides the next
  // one, which has to get the pixels from the texture again.
  renderer.reset();
  SetUp();
  Image frame = frameWith(texture.get(), Rect(0, 0, 8, 8));
  EXPECT_EQ(pixelAt(frame, 4, 4), (Color4B{255, 255, 0, 255}));
}

TEST_F(RendererTest, PicturesOfFilesLetGoOfTheirPixelsOnceUploaded) {
  const std::string file = testing::scratchPath("uploaded.png").string();
  ASSERT_TRUE(solidImage(6, 6, {0, 255, 0, 255}).saveToPNG(file));
  RefPtr<Texture2D> picture(TextureCache::instance().addImage(file));
  ASSERT_TRUE(picture);
  auto painted = solid({255, 0, 255, 255});
  EXPECT_TRUE(picture->holdsPixels());
  frameWith(picture.get(), Rect(0, 0, 6, 6));
  // Both textures have been drawn before they are compared, so what sets them apart is where their
  // pixels came from.
  frameWith(painted.get(), Rect(0, 0, 6, 6));
  EXPECT_FALSE(picture->holdsPixels()) << "the GPU copy is what is drawn";
  EXPECT_TRUE(painted->holdsPixels()) << "pixels made in memory exist nowhere else";

  // Asked for, or needed by another renderer, they are read from the file again.
  EXPECT_EQ(picture->getImage().getPixel(5, 5), (Color4B{0, 255, 0, 255}));
  renderer.reset();
  SetUp();
  Image frame = frameWith(picture.get(), Rect(0, 0, 6, 6));
  EXPECT_EQ(pixelAt(frame, 3, 3), (Color4B{0, 255, 0, 255}));
  // New pixels are kept: they are no longer the file's.
  ASSERT_TRUE(picture->update(solidImage(6, 6, {0, 0, 255, 255})));
  frame = frameWith(picture.get(), Rect(0, 0, 6, 6));
  EXPECT_EQ(pixelAt(frame, 3, 3), (Color4B{0, 0, 255, 255}));
  EXPECT_TRUE(picture->holdsPixels());
  // The file has to exist until here because the picture is read from it again above. The cache is
  // a shared instance and is emptied so that the picture does not stay in it for later tests.
  TextureCache::instance().removeAllTextures();
  std::filesystem::remove(file);
}

TEST_F(RendererTest, CaptureFrameSeesTheFrameBeforeItIsShown) {
  auto red = solid({255, 0, 0, 255});
  Image captured;
  // The request is made before the frame, and the callback runs inside frameWith, while the locals
  // it captures by reference still exist. It copies the pixels out for the checks that follow.
  renderer->captureFrame([&](const Image& frame) {
    captured.initWithRawData(frame.getData(), frame.getWidth(), frame.getHeight());
  });
  frameWith(red.get(), Rect(0, 0, 10, 10), {255, 255, 255, 255}, BlendMode::Normal,
            {0, 0, 255, 255});
  ASSERT_EQ(captured.getWidth(), kWidth);
  EXPECT_EQ(pixelAt(captured, 5, 5), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(captured, 50, 50), (Color4B{0, 0, 255, 255}));
}

TEST_F(RendererTest, SaveFrameWritesTheFrameThatIsShown) {
  auto red = solid({255, 0, 0, 255});
  const std::filesystem::path file = testing::scratchPath("saved_frame.png");
  Image captured;
  renderer->captureFrame([&](const Image& frame) {
    captured.initWithRawData(frame.getData(), frame.getWidth(), frame.getHeight());
  });
  int calls = 0;
  bool written = false;
  renderer->saveFrame(file.string(), [&](bool ok) {
    ++calls;
    written = ok;
  });
  EXPECT_TRUE(renderer->hasPendingCapture());
  // The quad crosses the bands the frame is read in.
  frameWith(red.get(), Rect(10, 40, 30, 100), {255, 255, 255, 255}, BlendMode::Normal,
            {0, 0, 255, 255});
  EXPECT_FALSE(renderer->hasPendingCapture());
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(written);
  Image saved;
  ASSERT_TRUE(saved.initWithFile(file.string()));
  // Removed as soon as it is loaded, before the assertions below can end the test early.
  std::filesystem::remove(file);
  ASSERT_EQ(saved.getWidth(), kWidth);
  ASSERT_EQ(saved.getHeight(), kHeight);
  EXPECT_EQ(std::vector<uint8_t>(saved.getData(), saved.getData() + saved.getDataLen()),
            std::vector<uint8_t>(captured.getData(), captured.getData() + captured.getDataLen()));

  // A file that cannot be made is reported, and the next frame is not held up by it.
  renderer->saveFrame("/nonexistent/folder/frame.png", [&](bool ok) {
    ++calls;
    written = ok;
  });
  frameWith(red.get(), Rect(0, 0, 10, 10));
  EXPECT_EQ(calls, 2);
  // written was still true from the first save, so false shows that the second callback ran and
  // reported the failure.
  EXPECT_FALSE(written);
  EXPECT_FALSE(renderer->hasPendingCapture());
}

// Resident memory of this process in MB.
double residentMegabytes() {
  // The first two fields are the total and the resident size, both in pages; the first is read
  // only to get past it. If the file cannot be read the result is 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TEST(HeadlessRendererTest, MemoryStaysFlatOverManyFrames) {
#if defined(ENCORE_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer holds freed memory back, so resident memory grows anyway";
#endif
  // A phone-sized target drawn a few hundred times, changing blend modes as screens do: without
  // a bound on the frames the software rasteriser keeps queued, memory grows with every frame.
  SdlRendererOptions options;
  options.headless = true;
  options.pixelWidth = 720;
  options.pixelHeight = 1280;
  auto renderer = SdlRenderer::create(options);
  ASSERT_TRUE(renderer);
  auto picture =
      RefPtr<Texture2D>(Texture2D::createWithImage(solidImage(256, 256, {200, 100, 50, 200})));
  // Every third quad is premultiplied, which makes 26 changes of blend mode among the 40 quads,
  // and i shifts the quads sideways from frame to frame.
  auto frame = [&](int i) {
    renderer->beginFrame(Size(720, 1280), {0, 0, 0, 255});
    for (int quad = 0; quad < 40; ++quad) {
      renderer->drawTexture(picture.get(), AffineTransform::identity(),
                            Rect(float((quad * 37 + i) % 600), float(quad * 29 % 1100), 300, 300),
                            {255, 255, 255, 255},
                            quad % 3 == 0 ? BlendMode::Premultiplied : BlendMode::Normal);
    }
    renderer->endFrame();
  };
  // The first 60 frames let start-up allocations settle before the baseline is taken.
  for (int i = 0; i < 60; ++i) frame(i);
  const double settled = residentMegabytes();
  for (int i = 60; i < 600; ++i) frame(i);
  // One 720x1280 frame at four bytes a pixel is about 3.5 MB, so keeping one for each of the 540
  // further frames would pass 40 MB after twelve.
  EXPECT_LT(residentMegabytes() - settled, 40.0);
  // The test's reference goes first and the pool is drained next, so a texture last held by the
  // pool is released while the renderer still exists.
  picture.reset();
  AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace engine
