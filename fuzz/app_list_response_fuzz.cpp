#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "game/promotion/app_list_response.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/promotion_server_address.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

// Feeds arbitrary bytes to the promotion list reader and, as each of the three list answers,
// to a fresh promotion manager, as if the server had sent them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet =
      (engine::setLogSink([](std::string_view) {}),
       // An unreadable answer asks for the list again: let that fail at once,
       // without a transfer, and drop its completion.
       engine::HttpClient::instance().setPoster([](std::function<void()>) {}), true);
  (void)quiet;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  readAppListResponse(body, "http_xin_app");

  forgetProcessSingletons();
  PromotionServerAddress::setBaseUrl("fuzz://nowhere/");
  MivoData::getInstance()->setAppList({"com.encore.promo.starsalon", ENCORE_PACKAGE_ID});
  AppManager* manager = AppManager::getInstance();
  for (const char* tag : {"http_tuichu_app", "http_xin_app", "http_huobao_app"}) {
    manager->onResponse(true, tag, body, "");
  }
  return 0;
}
