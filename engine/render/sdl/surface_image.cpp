#include "engine/render/sdl/surface_image.h"

#include <cstring>

namespace engine {

Image imageFromSurface(SDL_Surface* surface) {
  if (!surface) return Image();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return Image();
  Image image(rgba->w, rgba->h);
  if (!image.isEmpty()) {
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
      std::memcpy(image.getData() + size_t(row) * size_t(rgba->w) * 4,
                  static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch),
                  size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
