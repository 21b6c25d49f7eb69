// SPDX-License-Identifier: MIT
#include "host/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/letterbox.h"
#include "engine/services/audio.h"

namespace host {

namespace {

// The share of the usable display the first window takes: room is left for the title bar
// and the borders.
constexpr float kFirstWindowHeight = 0.9f;
constexpr float kFirstWindowWidth = 0.95f;
// The smallest window shows the game at a third of its points (on a desktop at 96 dpi; more on
// a scaled one), where a button is still big enough for a finger.
constexpr float kSmallestScale = 1.0f / 3;
// The sound while another window has the focus.
constexpr float kDuckedGain = 0.4f;

// The desktop's scale: 1 at 96 dpi, 2 on a doubled desktop; 1 when the display does not say.
float desktopScale() {
  float vertical = 0;
  if (SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) != 0 || !(vertical > 0)) return 1;
  return std::clamp(vertical / 96.0f, 1.0f, 4.0f);
}

// The first window's size on the display, or `points` when the display does not say.
engine::Size fitToDisplay(engine::Size points, engine::Size& smallest) {
  smallest = {points.width * kSmallestScale, points.height * kSmallestScale};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return points;
  engine::Size size = points;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const engine::Size display(float(usable.w), float(usable.h));
    size = firstWindowSize(points, display);
    const float scale = desktopScale() * kSmallestScale;
    smallest = {std::min(points.width * scale, size.width),
                std::min(points.height * scale, size.height)};
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return size;
}

engine::EventDispatcher& input() {
  return engine::Runtime::instance().getEventDispatcher();
}

}  // namespace

engine::Size firstWindowSize(engine::Size points, engine::Size usable) {
  if (points.width <= 0 || points.height <= 0 || usable.width <= 0 || usable.height <= 0) {
    return points;
  }
  const float scale = std::min(usable.height * kFirstWindowHeight / points.height,
                               usable.width * kFirstWindowWidth / points.width);
  return {std::max(1.0f, std::round(points.width * scale)),
          std::max(1.0f, std::round(points.height * scale))};
}

std::unique_ptr<engine::SdlRenderer> openRenderer(const Options& options,
                                                  std::optional<engine::GlContextBits> context) {
  // A touch screen drives the game through its own finger events: the mouse SDL would make of
  // the same touch would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const engine::Size points(float(options.width), float(options.height));
  engine::Size smallest = points;
  const engine::Size size = options.headless ? points : fitToDisplay(points, smallest);
  engine::SdlRendererOptions window;
  window.headless = options.headless;
  window.pixelWidth = int(size.width);
  window.pixelHeight = int(size.height);
  window.resizable = !options.headless;
  window.fullscreen = options.fullscreen && !options.headless;
  if (!options.headless) {
    window.minimumWidth = std::max(1, int(smallest.width));
    window.minimumHeight = std::max(1, int(smallest.height));
  }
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

engine::Vec2 windowToPoints(engine::Size points, engine::Size window, engine::Size drawable,
                            engine::Vec2 at) {
  const float toPixelsX = window.width > 0 ? drawable.width / window.width : 1;
  const float toPixelsY = window.height > 0 ? drawable.height / window.height : 1;
  return engine::Letterbox::fit(points, drawable).toPoints({at.x * toPixelsX, at.y * toPixelsY});
}

DesktopEvents::DesktopEvents(SDL_Window* window, engine::Size winSize)
    : window_(window), winSize_(winSize) {}

// Events queued behind a quit are still handled before this returns; nothing sets open_ back to
// true.
bool DesktopEvents::poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return open_;
}

engine::Vec2 DesktopEvents::toPoints(float x, float y) const {
  int w = 1, h = 1, pw = 0, ph = 0;
  if (window_) {
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
  }
  const engine::Size window(float(std::max(1, w)), float(std::max(1, h)));
  const engine::Size drawable = pw > 0 && ph > 0 ? engine::Size(float(pw), float(ph)) : window;
  return windowToPoints(winSize_, window, drawable, {x, y});
}

bool DesktopEvents::down(Finger finger, float x, float y) {
  if (finger_ != Finger::None) return false;
  const engine::Vec2 at = toPoints(x, y);
  if (!engine::Letterbox{winSize_}.shows(at)) return false;
  finger_ = finger;
  input().dispatchTouchBegan(0, at);
  return true;
}

// A finger that slides off the screen onto a bar stays at the screen's edge.
void DesktopEvents::moved(float x, float y) {
  const engine::Vec2 at = toPoints(x, y);
  input().dispatchTouchMoved(
      0, {std::clamp(at.x, 0.0f, winSize_.width), std::clamp(at.y, 0.0f, winSize_.height)});
}

void DesktopEvents::up(float x, float y) {
  const engine::Vec2 at = toPoints(x, y);
  finger_ = Finger::None;
  input().dispatchTouchEnded(
      0, {std::clamp(at.x, 0.0f, winSize_.width), std::clamp(at.y, 0.0f, winSize_.height)});
}

void DesktopEvents::toggleFullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::log("encore: cannot switch fullscreen: %s", SDL_GetError());
  }
}

void DesktopEvents::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      open_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        down(Finger::Mouse, float(event.button.x) + 0.5f, float(event.button.y) + 0.5f);
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && finger_ == Finger::Mouse) {
        moved(float(event.motion.x) + 0.5f, float(event.motion.y) + 0.5f);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          finger_ == Finger::Mouse) {
        up(float(event.button.x) + 0.5f, float(event.button.y) + 0.5f);
      }
      break;
    case SDL_FINGERDOWN: {
      // A touchpad moves the pointer; only a screen's touches are fingers on the game.
      const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(event.tfinger.touchId);
      if (type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE)
        break;
      int w = 1, h = 1;
      if (window_) SDL_GetWindowSize(window_, &w, &h);
      if (down(Finger::Touch, event.tfinger.x * float(w), event.tfinger.y * float(h))) {
        touchDevice_ = event.tfinger.touchId;
        touchFinger_ = event.tfinger.fingerId;
      }
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (finger_ != Finger::Touch || event.tfinger.touchId != touchDevice_ ||
          event.tfinger.fingerId != touchFinger_) {
        break;  // another finger than the one that went down first
      }
      int w = 1, h = 1;
      if (window_) SDL_GetWindowSize(window_, &w, &h);
      const float x = event.tfinger.x * float(w), y = event.tfinger.y * float(h);
      if (event.type == SDL_FINGERUP) {
        up(x, y);
      } else {
        moved(x, y);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Scancode key = event.key.keysym.scancode;
      if (event.key.repeat) break;
      const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
      if (event.type == SDL_KEYDOWN &&
          (key == SDL_SCANCODE_F11 || (enter && (event.key.keysym.mod & KMOD_ALT)))) {
        toggleFullscreen();
        break;
      }
      bool back = key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_BACKSPACE ||
                  key == SDL_SCANCODE_AC_BACK;
      if (!back) break;
      if (event.type == SDL_KEYDOWN) {
        input().dispatchKeyPressed(engine::KeyCode::BACK);
      } else {
        input().dispatchKeyReleased(engine::KeyCode::BACK);
      }
      break;
    }
    case SDL_WINDOWEVENT:
      handleWindow(event);
      break;
    default:
      break;
  }
}

void DesktopEvents::handleWindow(const SDL_Event& event) {
  engine::Audio& audio = engine::Audio::instance();
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      if (away_) break;
      away_ = true;
      if (finger_ != Finger::None) input().cancelAllTouches();
      finger_ = Finger::None;
      audio.pauseOutput();
      if (onBackground) onBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (!away_) break;
      away_ = false;
      audio.resumeOutput();
      if (onForeground) onForeground();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      audio.setOutputGain(kDuckedGain);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      audio.setOutputGain(1.0f);
      break;
    default:
      break;
  }
}

}  // namespace host
