#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/image.h"

namespace engine {

// Copies any SDL surface into RGBA8 images of at most `stripRows` rows each, top strip first
// (nothing when it cannot be converted or is wider than an image may be). The surface stays the
// caller's.
std::vector<Image> imagesFromSurface(SDL_Surface* surface, int stripRows);

// The whole surface as one image (the empty image when it cannot be one).
Image imageFromSurface(SDL_Surface* surface);

}  // namespace engine
