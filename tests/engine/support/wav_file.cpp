// SPDX-License-Identifier: MIT
#include "engine/support/wav_file.h"

namespace engine::testing {

// Builds a WAV file in memory, a 44-byte header followed by the samples.
std::string wavFile(const std::vector<int16_t>& samples, int channels, int rate) {
  std::string out;
  auto put = [&out](uint32_t value, int bytes) {
    // Lowest byte first, so 0x1234 in two bytes becomes 34 12.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const auto frameBytes = static_cast<uint32_t>(channels * 2);
  out += "RIFF";
  // Counts what follows this field: 4 + 24 + 8 header bytes plus the data, so three samples give
  // 42.
  put(36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4), put(1, 2), put(uint32_t(channels), 2), put(uint32_t(rate), 4);
  put(uint32_t(rate) * frameBytes, 4), put(frameBytes, 2), put(16, 2);
  out += "data";
  put(dataBytes, 4);
  for (int16_t sample : samples) put(static_cast<uint16_t>(sample), 2);
  return out;
}

}  // namespace engine::testing
