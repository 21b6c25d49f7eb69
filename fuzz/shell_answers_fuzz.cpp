// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/platform/sdk_manager.h"
#include "game/state/game_data.h"

// Feeds arbitrary text to the two answers the game parses from the platform shell: the banner
// height (a finite, non-negative number of at most nine digits) and the installed-application
// list (its pieces, joined again with commas, give back the text without a trailing comma).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  static engine::RegistryJavaBridge* bridge = [] {
    auto owner = std::make_unique<engine::RegistryJavaBridge>();
    engine::RegistryJavaBridge* raw = owner.get();
    engine::JavaBridge::setInstance(std::move(owner));
    return raw;
  }();
  static std::string answer;
  answer = text;
  bridge->registerMethod(ENCORE_PLATFORM_HELPER_CLASS, "getBannerHeight", "()Ljava/lang/String;",
                         [](const auto&) { return answer; });
  bridge->clearCalls();
  const float height = MivoSDKManager::getBannerHeight();
  if (!std::isfinite(height) || height < 0 || height > 999999999.0f) std::abort();

  std::string joined;
  const auto pieces = MivoData::getStringVector(text, ",");
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? "," : "") + pieces[i];
  std::string expected = text;
  if (!expected.empty() && expected.back() == ',') expected.pop_back();
  if (joined != expected) std::abort();
  return 0;
}
