// SPDX-License-Identifier: MIT
#include "host/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"

namespace host {

namespace {

// The largest scale (at most 1) at which the window fits the usable part of the display.
float fitToDisplay(engine::Size points) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  float scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Leave room for the window's title bar and borders.
    scale = std::min(
        {1.0f, float(usable.w) * 0.95f / points.width, float(usable.h) * 0.92f / points.height});
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return scale;
}

}  // namespace

std::unique_ptr<engine::SdlRenderer> openRenderer(const Options& options,
                                                  std::optional<engine::GlContextBits> context) {
  engine::Size points(float(options.width), float(options.height));
  float scale = options.headless ? 1 : fitToDisplay(points);
  engine::SdlRendererOptions window;
  window.headless = options.headless;
  window.pixelWidth = std::max(1, int(std::lround(points.width * scale)));
  window.pixelHeight = std::max(1, int(std::lround(points.height * scale)));
  window.title = "Encore";
  window.vsync = false;  // the host paces frames itself, and under Xvfb there is no vsync
  window.context = context;
  auto renderer = engine::SdlRenderer::create(window);
  if (renderer && !options.headless) {
    // Without a display SDL falls back to a driver that draws nowhere: the game would run on
    // unseen. Say so and stop, pointing at the headless mode.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      std::fprintf(stderr,
                   "encore: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
                   "set or not reachable).\n"
                   "  Run headless instead: encore --headless --fixed-step --screenshot-at 2 "
                   "shot.png --quit-after 2.1\n"
                   "  or start a virtual display: xvfb-run -a encore\n");
      return nullptr;
    }
  }
  return renderer;
}

DesktopEvents::DesktopEvents(SDL_Window* window, engine::Size winSize)
    : window_(window), winSize_(winSize) {}

bool DesktopEvents::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return open_;
}

engine::Vec2 DesktopEvents::toPoints(int x, int y) const {
  int w = 1, h = 1;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {(float(x) + 0.5f) * winSize_.width / float(std::max(1, w)),
          winSize_.height - (float(y) + 0.5f) * winSize_.height / float(std::max(1, h))};
}

void DesktopEvents::handle(const SDL_Event& event) {
  engine::EventDispatcher& input = engine::Runtime::instance().getEventDispatcher();
  switch (event.type) {
    case SDL_QUIT:
      open_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
        fingerDown_ = true;
        input.dispatchTouchBegan(0, toPoints(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (fingerDown_) input.dispatchTouchMoved(0, toPoints(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && fingerDown_) {
        fingerDown_ = false;
        input.dispatchTouchEnded(0, toPoints(event.button.x, event.button.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Scancode key = event.key.keysym.scancode;
      bool back = key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE ||
                  key == SDL_SCANCODE_AC_BACK;
      if (!back || event.key.repeat) break;
      if (event.type == SDL_KEYDOWN) {
        input.dispatchKeyPressed(engine::KeyCode::BACK);
      } else {
        input.dispatchKeyReleased(engine::KeyCode::BACK);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        if (fingerDown_) input.cancelAllTouches();
        fingerDown_ = false;
        if (onBackground) onBackground();
      } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                  event.window.event == SDL_WINDOWEVENT_SHOWN) &&
                 minimised_) {
        minimised_ = false;
        if (onForeground) onForeground();
      }
      break;
    default:
      break;
  }
}

}  // namespace host
