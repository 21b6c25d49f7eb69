// The desktop host of Encore: opens the window (or the headless target), runs the game's scene
// through the runtime's frame step at 60 Hz, and closes everything again.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/frame.h"
#include "engine/services/file_utils.h"
#include "host/demo_scene.h"
#include "host/desktop_window.h"
#include "host/frame_loop.h"
#include "host/layout_preview.h"
#include "host/options.h"

int main(int argc, char** argv) {
  // ---- setup
  std::string error;
  auto options = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "encore: %s\n%s", error.c_str(), host::usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(host::usage().c_str(), stdout);
    return 0;
  }

  engine::FileUtils::instance().setContentRoot(ENCORE_CONTENT_DIR);
  engine::Runtime& runtime = engine::Runtime::instance();
  engine::Size winSize(float(options->width), float(options->height));
  runtime.setWinSize(winSize);
  runtime.setSafeAreaRect(
      engine::Rect(0, 0, winSize.width, winSize.height - float(options->safeTop)));

  auto renderer = host::openRenderer(*options);
  if (!renderer) return 1;
  engine::attachRenderer(renderer.get());
  std::printf("encore: %s, %d x %d points, OpenGL %s\n", options->headless ? "headless" : "window",
              options->width, options->height, renderer->getDescription().c_str());

  if (!options->layouts.empty()) {
    runtime.runWithScene(host::createLayoutPreviewScene(options->layouts));
  } else {
    runtime.runWithScene(host::createDemoScene());
  }

  host::DesktopEvents events(renderer->getWindow(), winSize);
  events.onBackground = [&runtime] { runtime.stopAnimation(); };
  events.onForeground = [&runtime] { runtime.startAnimation(); };
  host::FramePacer pacer(options->fixedStep);
  host::Screenshots screenshots(options->screenshots);

  // ---- loop: one frame of the runtime per pass, until the window closes or time is up
  while (events.poll()) {
    float dt = pacer.next();
    if (runtime.isAnimating()) screenshots.arm(runtime.getTotalTime() + dt, *renderer);
    runtime.step(dt);
    if (options->quitAfter && runtime.getTotalTime() + 1e-4 >= *options->quitAfter) break;
  }

  // ---- teardown: the scene goes before the renderer it draws with
  runtime.reset();
  renderer.reset();
  return screenshots.reportMissing() == 0 ? 0 : 1;
}
