/*
 * Converts the surface to RGBA byte order once and cuts that temporary copy into strips; the
 * single-image form asks for one strip as tall as the surface.
 */
#include "engine/render/sdl/surface_image.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::vector<Image> imagesFromSurface(SDL_Surface* surface, int stripRows) {
  std::vector<Image> strips;
  if (!surface || stripRows <= 0) return strips;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return strips;
  SDL_LockSurface(rgba);
  for (int first = 0; first < rgba->h; first += stripRows) {
    // With 5000 rows and strips of 2048, the last strip has 5000 - 4096 = 904 rows.
    int rows = std::min(stripRows, rgba->h - first);
    Image strip(rgba->w, rows);
    if (strip.isEmpty()) {
      // Callers get the whole picture or nothing.
      strips.clear();
      break;
    }
    for (int row = 0; row < rows; ++row) {
      // SDL may pad its rows, so pitch can exceed width * 4, while strip rows are packed.
      std::memcpy(
          strip.getData() + size_t(row) * size_t(rgba->w) * 4,
          static_cast<const uint8_t*>(rgba->pixels) + size_t(first + row) * size_t(rgba->pitch),
          size_t(rgba->w) * 4);
    }
    strips.push_back(std::move(strip));
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return strips;
}

Image imageFromSurface(SDL_Surface* surface) {
  if (!surface || surface->h > Image::kMaxSide) return Image();
  std::vector<Image> whole = imagesFromSurface(surface, surface->h);
  return whole.size() == 1 ? std::move(whole.front()) : Image();
}

}  // namespace engine
