// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "host/options.h"

struct SDL_Window;
union SDL_Event;

namespace host {

// The first window's size in the display's units: the game's shape, filling most of the usable
// height of a display of `usable` units (larger than the game's points on a large display too),
// never wider than it.
engine::Size firstWindowSize(engine::Size points, engine::Size usable);

// The renderer of the host: a resizable portrait window (or borderless fullscreen with
// --fullscreen) showing the options' points letterboxed, or the same size headless (one pixel
// a point). Null after a log line when OpenGL is not available. `context` is the OpenGL
// context the game asks for.
std::unique_ptr<engine::SdlRenderer> openRenderer(
    const Options& options, std::optional<engine::GlContextBits> context = std::nullopt);

// A place in a window of `window` units (mouse coordinates) drawn at `drawable` pixels (more on
// a scaled desktop) to the game's points (y up) on its letterboxed screen of `points`.
engine::Vec2 windowToPoints(engine::Size points, engine::Size window, engine::Size drawable,
                            engine::Vec2 at);

// Turns the window's events into the engine's input: the left mouse button or a finger on a
// touch screen is one finger (one at a time; touches on the bars around the screen are not the
// game's), Esc and Backspace are the back key, F11 and Alt+Enter switch borderless fullscreen,
// minimising or hiding is the background (all sound paused) and coming back the foreground;
// while another window has the focus the sound is quieter.
class DesktopEvents {
 public:
  DesktopEvents(SDL_Window* window, engine::Size winSize);

  // Handles every pending event; false once the window has been closed.
  bool poll();

  std::function<void()> onBackground;
  std::function<void()> onForeground;

 private:
  enum class Finger { None, Mouse, Touch };

  void handle(const SDL_Event& event);
  void handleWindow(const SDL_Event& event);
  // Window coordinates (y down) to points (y up).
  engine::Vec2 toPoints(float x, float y) const;
  // Where a finger at window coordinates (x, y) went down: false on a bar.
  bool down(Finger finger, float x, float y);
  void moved(float x, float y);
  void up(float x, float y);
  void toggleFullscreen();

  SDL_Window* window_;
  engine::Size winSize_;
  Finger finger_ = Finger::None;
  int64_t touchDevice_ = 0, touchFinger_ = 0;  // the touch screen finger that is down
  bool away_ = false;
  bool open_ = true;
};

}  // namespace host
