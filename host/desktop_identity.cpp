// SPDX-License-Identifier: MIT
#include "host/desktop_identity.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/render/image.h"

namespace host {

const char* applicationId() {
  return ENCORE_APP_ID;
}

void nameForTheDesktop() {
  // SDL reads these two from the environment when it makes the window.
  setenv("SDL_VIDEO_X11_WMCLASS", ENCORE_APP_ID, /*overwrite=*/0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", ENCORE_APP_ID, /*overwrite=*/0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Encore");
}

void setWindowIcon(SDL_Window* window, const std::string& contentDir) {
  if (!window) return;
  const std::string path = contentDir + "/desktop/app_icon.png";
  engine::Image icon;
  if (!icon.initWithFile(path)) return;  // the image says why
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon.getData(), icon.getWidth(), icon.getHeight(), 32,
                                         icon.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    engine::log("encore: cannot make the window icon: %s", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
}

}  // namespace host
