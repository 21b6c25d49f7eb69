// SPDX-License-Identifier: MIT
#include "engine/support/render_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/frame.h"

namespace engine::testing {

// Gives each test a headless renderer and drops it afterwards, with helpers for reading, building
// and comparing pictures. The scene fixture builds on the base one: it creates the renderer first,
// then resets the runtime, attaches the renderer to it and starts an empty scene. Teardown runs
// the other way round, so the runtime is reset while the renderer it draws into still exists.
void RenderTest::SetUp() {
  SdlRendererOptions options;
  options.headless = true;
  options.pixelWidth = kWidth;
  options.pixelHeight = kHeight;
  renderer = SdlRenderer::create(options);
  ASSERT_TRUE(renderer) << "no headless OpenGL renderer";
}

void RenderTest::TearDown() {
  renderer.reset();
  AutoreleasePool::shared().drain();
}

void RenderTest::beginFrame(Color4B clear) {
  renderer->beginFrame(Size(kWidth, kHeight), clear);
}

Color4B RenderTest::pixelAt(const Image& frame, float x, float y) const {
  // World y grows upwards and image rows grow downwards, so in a frame 160 pixels high y = 0 reads
  // row 159 and y = 159 reads row 0.
  return frame.getPixel(int(x), frame.getHeight() - 1 - int(y));
}

void SceneRenderTest::SetUp() {
  RenderTest::SetUp();
  Runtime& runtime = Runtime::instance();
  runtime.reset();
  runtime.setWinSize(Size(kWidth, kHeight));
  attachRenderer(renderer.get());
  scene = Scene::create();
  runtime.runWithScene(scene);
}

void SceneRenderTest::TearDown() {
  Runtime::instance().reset();
  RenderTest::TearDown();
}

Image SceneRenderTest::step(float dt) {
  Image frame;
  // Requested before the step that draws. The pixels are copied into `frame`, which the callback
  // holds by reference.
  renderer->captureFrame([&](const Image& pixels) {
    frame.initWithRawData(pixels.getData(), pixels.getWidth(), pixels.getHeight());
  });
  Runtime::instance().step(dt);
  return frame;
}

std::filesystem::path scratchPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("encore_" + std::to_string(getpid()) + "_" + name);
}

Image solidImage(int width, int height, Color4B color) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, color);
  return image;
}

::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance) {
  // Widened to int before subtracting. A difference equal to the tolerance passes: with 2, 100
  // matches 102 but not 103.
  auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a)) {
    auto text = [](Color4B c) {
      return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
             ", " + std::to_string(c.a) + ")";
    };
    return ::testing::AssertionFailure() << "colour " << text(actual) << " is not within "
                                         << tolerance << " of " << text(expected);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
