// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/render/text.h"

// Lays out arbitrary bytes as label text (promoted game names and the policy come from a
// server): the first two bytes choose the wrap width and alignment.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  if (size < 2) return 0;
  engine::TextStyle style;
  style.size = 18;
  style.wrapWidth = float(data[0]) * 2;
  style.alignment = static_cast<engine::TextAlignment>(data[1] % 3);
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  engine::renderText(text, style);
  engine::decodeUtf8(text);
  return 0;
}
