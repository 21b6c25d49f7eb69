// SPDX-License-Identifier: MIT
#include "engine/render/frame.h"

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {

// Installs a callback that draws the scene between beginFrame and endFrame, starting from the
// identity transform, full opacity and white. It keeps its own copy of the clear colour but asks
// for the window size each frame.
void attachRenderer(Renderer* renderer, Color4B clear) {
  Runtime& runtime = Runtime::instance();
  runtime.setRenderer(renderer);
  if (!renderer) {
    runtime.setFrameRenderer(nullptr);
    return;
  }
  runtime.setFrameRenderer([clear](Renderer& target, Scene& scene) {
    target.beginFrame(Runtime::instance().getWinSize(), clear);
    scene.visit(target, AffineTransform::identity(), 255, Color3B::white());
    target.endFrame();
  });
}

}  // namespace engine
