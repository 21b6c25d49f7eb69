// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "game/policy/policy_manager.h"

// Feeds arbitrary bytes to the policy response handler, as if the server had sent them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto* manager = YinSiZhengCeManager::getInstance();
  manager->onResponse(true, YinSiZhengCeManager::kRequestTag, body, "");
  YinSiZhengCeManager::decodeNeiRongQu(body);
  manager->decodeNeiRong(body);
  return 0;
}
