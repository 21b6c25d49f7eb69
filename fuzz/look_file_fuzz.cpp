// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/state/look_file.h"

// Feeds arbitrary bytes to the reader of the kept look; whatever it accepts must be written
// back to a file that reads as the same look.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto look = parseLook(text, why);
  if (!look) return 0;
  const auto again = parseLook(serializeLook(*look), why);
  if (!again || again->choices != look->choices || again->face != look->face ||
      again->paint != look->paint) {
    __builtin_trap();
  }
  return 0;
}
