#include "game/promotion/app_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "game/promotion/promotion_server_address.h"

AppManager* AppManager::getInstance() {
  return processSingleton<AppManager>();
}

void AppManager::addTuiChuAppHttp() {
  requestList("http_tuichu_app", "port/api/appList?type=1");
}

void AppManager::addXinAppHttp() {
  requestList("http_xin_app", "port/api/appList?type=2");
}

void AppManager::addHuoBaoAppHttp() {
  requestList("http_huobao_app", "port/api/appList?type=5");
}

void AppManager::requestList(const std::string& tag, const std::string& pathAndQuery) {
  if (std::find(listRequests.begin(), listRequests.end(), tag) != listRequests.end()) return;
  listRequests.push_back(tag);
  engine::HttpClient::instance().send(
      {PromotionServerAddress::getBaseUrl() + pathAndQuery, tag,
       [](engine::HttpClient& client, const engine::HttpResponse& response) {
         // The manager lives for the process, so the completion may always reach it.
         AppManager::getInstance()->onResponseCallback(client, response);
       }});
}

void AppManager::onResponseCallback(engine::HttpClient&, const engine::HttpResponse& response) {
  if (!response.succeeded) {
    // A failed list may be asked for again; the stand-in does not ask by itself.
    std::erase(listRequests, response.tag);
    engine::log("http fail: %s", response.errorText.c_str());
    return;
  }
  engine::log("AppList : %s answered (%zu bytes, not read yet)", response.tag.c_str(),
              response.body.size());
}
