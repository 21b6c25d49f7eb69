// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "host/options.h"

struct SDL_Window;
union SDL_Event;

namespace host {

// The renderer of the host: a portrait window of the options' size in points, scaled down to
// fit the display, or the same size headless (one pixel a point). Null after a log line when
// OpenGL is not available. `context` is the OpenGL context the game asks for.
std::unique_ptr<engine::SdlRenderer> openRenderer(
    const Options& options, std::optional<engine::GlContextBits> context = std::nullopt);

// Turns the window's events into the engine's input: the left mouse button is one finger,
// Esc and Backspace are the back key, minimise and restore are the background and foreground
// notifications.
class DesktopEvents {
 public:
  DesktopEvents(SDL_Window* window, engine::Size winSize);

  // Handles every pending event; false once the window has been closed.
  bool poll();

  std::function<void()> onBackground;
  std::function<void()> onForeground;

 private:
  void handle(const SDL_Event& event);
  // Window coordinates (y down) to points (y up).
  engine::Vec2 toPoints(int x, int y) const;

  SDL_Window* window_;
  engine::Size winSize_;
  bool fingerDown_ = false;
  bool minimised_ = false;
  bool open_ = true;
};

}  // namespace host
