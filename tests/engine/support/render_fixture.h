// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/scene.h"

namespace engine::testing {

// A headless OpenGL renderer (SDL's offscreen driver, llvmpipe) of kWidth x kHeight pixels,
// one point per pixel.
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 160;

  void SetUp() override;
  void TearDown() override;

  // Starts a frame cleared to `clear`.
  void beginFrame(Color4B clear = {0, 0, 0, 255});
  // The pixel at world point (x, y) (y up) of the current frame, read back.
  Color4B pixelAt(const Image& frame, float x, float y) const;

  std::unique_ptr<SdlRenderer> renderer;
};

// RenderTest with the runtime drawing into the renderer: a window of kWidth x kHeight points
// and a running scene.
class SceneRenderTest : public RenderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs one step of `dt` and returns the frame it drew.
  Image step(float dt = 0);

  Scene* scene = nullptr;
};

// A path in the temporary folder that no other test process uses (tests run in parallel, and
// other checkouts may run the same tests at the same time).
std::filesystem::path scratchPath(const std::string& name);

// A width x height picture of one colour.
Image solidImage(int width, int height, Color4B color);

// Matches colours channel by channel within `tolerance`.
::testing::AssertionResult colorNear(Color4B actual, Color4B expected, int tolerance);

}  // namespace engine::testing
