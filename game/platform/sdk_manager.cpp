#include "game/platform/sdk_manager.h"

#include <cctype>
#include <string>

#include "engine/services/java_bridge.h"

namespace {

constexpr const char* kHelperClass = ENCORE_PLATFORM_HELPER_CLASS;

// The decimal integer at the start of `text` ("48px" -> 48); 0 when there is none. Digits past
// the ninth are ignored: no screen is that tall, and the value stays finite.
float leadingInteger(const std::string& text) {
  long value = 0;
  for (size_t i = 0; i < text.size() && i < 9; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
    value = value * 10 + (text[i] - '0');
  }
  return static_cast<float>(value);
}

}  // namespace

float MivoSDKManager::getBannerHeight() {
  auto answer = engine::JavaBridge::instance().callStaticStringMethod(
      kHelperClass, "getBannerHeight", "()Ljava/lang/String;");
  return answer ? leadingInteger(*answer) : 0;
}

void MivoSDKManager::onExit() {
  engine::JavaBridge::instance().callStaticVoidMethod(kHelperClass, "onExit", "()V");
}
