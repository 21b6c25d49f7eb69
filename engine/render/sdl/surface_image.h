#pragma once

#include <SDL.h>

#include "engine/render/image.h"

namespace engine {

// Copies any SDL surface into an RGBA8 image (the empty image when it cannot be converted or
// is larger than an image may be). The surface stays the caller's.
Image imageFromSurface(SDL_Surface* surface);

}  // namespace engine
