// SPDX-License-Identifier: MIT
// Hands arbitrary bytes to the promotion manager as a downloaded icon: the size check before
// decoding, the decode and the scaling. Every entry ends with an icon of at least 1 x 1 and at
// most the largest icon side.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "game/promotion/app_manager.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  forgetProcessSingletons();
  MivoData::getInstance()->setAppList({});
  AppManager* manager = AppManager::getInstance();
  manager->onResponse(
      true, "http_xin_app",
      R"({"data":{"apps":[{"app_name":"A","app_link":"x?id=a","app_image":"http://127.0.0.1:1/a"},
          {"app_name":"A","app_link":"x?id=b","app_image":"http://127.0.0.1:1/b"}]}})",
      "");
  manager->onIconResponse(true, "xin_A", data, size, "");
  for (const APP_TYPE& app : manager->getXinList()) {
    if (!app.iconImage) __builtin_trap();
    const int width = app.iconImage->getWidth(), height = app.iconImage->getHeight();
    if (width < 1 || height < 1 || width > AppManager::kMaxIconSide ||
        height > AppManager::kMaxIconSide)
      __builtin_trap();
  }
  forgetProcessSingletons();
  return 0;
}
