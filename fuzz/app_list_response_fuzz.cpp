// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/http_client.h"
#include "game/promotion/app_list_response.h"
#include "game/promotion/app_manager.h"
#include "game/promotion/promotion_server_address.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// What the stand-in server answers: the input for every list and icon, and whether the
// answers are failures. The first byte picks that, so both paths are explored.
std::string answerBody;
bool answersFail = false;

}  // namespace

// Feeds arbitrary bytes to the promotion list reader and, through an HTTP client that never
// touches the network, to a fresh promotion manager as the answer to each of its list and icon
// requests, while a minute of game time passes (retries, icon steps, badge draws).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    engine::setLogSink([](std::string_view) {});
    engine::HttpClient& http = engine::HttpClient::instance();
    http.setStandIn([](const engine::HttpRequest&) {
      engine::HttpResponse response;
      response.succeeded = !answersFail;
      response.responseCode = answersFail ? 500 : 200;
      response.body.assign(answerBody.begin(), answerBody.end());
      if (answersFail) response.errorText = "HTTP status 500";
      return response;
    });
    return true;
  }();
  (void)ready;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  std::string error;
  readAppListResponse(
      body, "http_xin_app", [](APP_TYPE&, bool) {}, error);

  answersFail = size > 0 && data[0] == 'F';
  answerBody.assign(body);
  engine::Runtime& runtime = engine::Runtime::instance();
  runtime.reset();
  forgetProcessSingletons();
  runtime.runWithScene(engine::Scene::create());
  PromotionServerAddress::setBaseUrl("http://127.0.0.1:1/");
  MivoData::getInstance()->setAppList({"com.encore.promo.starsalon", ENCORE_PACKAGE_ID});
  AppManager* manager = AppManager::getInstance();
  manager->addXinAppHttp();
  manager->addHuoBaoAppHttp();
  manager->addTuiChuAppHttp();
  // Long frames: the retry pauses run out quickly, and every icon step asks for one icon.
  for (int frame = 0; frame < 120; ++frame) runtime.step(0.5f);
  // The lists stay bounded whatever the answers were.
  for (const auto* list :
       {&manager->getTuiChuList(), &manager->getXinList(), &manager->getHuoBaoList()}) {
    if (list->size() > kMaxAppsPerList) __builtin_trap();
    for (const APP_TYPE& app : *list) {
      if (app.iconImage && (app.iconImage->getWidth() > AppManager::kMaxIconSide ||
                            app.iconImage->getHeight() > AppManager::kMaxIconSide))
        __builtin_trap();
    }
  }
  runtime.reset();
  forgetProcessSingletons();
  return 0;
}
