// SPDX-License-Identifier: MIT
// Decodes arbitrary bytes as a picture, as the game does with downloaded icons.
#include <cstddef>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  engine::Image image;
  if (image.initWithBytes(data, size)) {
    // A decoded picture is consistent: 4 bytes a pixel, within the size limit.
    if (image.getDataLen() != size_t(image.getWidth()) * size_t(image.getHeight()) * 4)
      __builtin_trap();
    if (image.getWidth() > engine::Image::kMaxSide || image.getHeight() > engine::Image::kMaxSide)
      __builtin_trap();
  }
  return 0;
}
