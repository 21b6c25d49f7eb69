// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// The bytes of a 16-bit PCM WAV file holding `samples` (interleaved when `channels` is 2).
std::string wavFile(const std::vector<int16_t>& samples, int channels, int rate);

}  // namespace engine::testing
