// SPDX-License-Identifier: MIT
#include "game/promotion/app_manager.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/scene/scene.h"
#include "engine/services/http_client.h"
#include "game/promotion/app_list_response.h"
#include "game/promotion/promotion_server_address.h"
#include "game/state/game_data.h"

namespace {

constexpr const char* kOwnPackage = ENCORE_PACKAGE_ID;
constexpr const char* kIconStepNode = "http_request_node";
constexpr int32_t kNoCrowdedPosition = 666;

// A random number as the game's chance draws it: non-negative, modulo `divisor` unless that
// is 0.
int32_t randomModulo(size_t divisor) {
  const uint32_t raw = engine::Random::shared().next() & 0x7fffffffu;
  return static_cast<int32_t>(divisor == 0 ? raw : raw % divisor);
}

// The server an address names: its scheme, host and port ("http://127.0.0.1:8080").
std::string serverOf(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  return url.substr(0, url.find_first_of("/?#", start));
}

// Whether `key` is pausing at game time `now`.
template <typename Backoffs>
bool pausing(const Backoffs& backoffs, const std::string& key, double now) {
  auto found = backoffs.find(key);
  return found != backoffs.end() && now < found->second.until;
}

// The package of a store link: the text after its first "=", or the whole link.
std::string packageOf(const std::string& link) {
  const size_t equals = link.find('=');
  return equals == std::string::npos ? link : link.substr(equals + 1);
}

}  // namespace

struct AppManager::ListKind {
  const char* tag;
  const char* pathAndQuery;
  const char* iconPrefix;
  // How the list's log lines name it.
  const char* logName;
  std::vector<APP_TYPE> AppManager::*list;
  bool AppManager::*loaded;
};

const std::array<AppManager::ListKind, 3>& AppManager::kinds() {
  static const std::array<ListKind, 3> all{{
      {"http_tuichu_app", "port/api/appList?type=1", "tuichu_", "tuichu_app",
       &AppManager::tuiChuList, &AppManager::tuiChuLoaded},
      {"http_xin_app", "port/api/appList?type=2", "xin_", "xin_app", &AppManager::xinList,
       &AppManager::xinLoaded},
      {"http_huobao_app", "port/api/appList?type=5", "huobao_", "huobao_app",
       &AppManager::huoBaoList, &AppManager::huoBaoLoaded},
  }};
  return all;
}

const AppManager::ListKind* AppManager::kindOfTag(std::string_view tag) {
  for (const ListKind& kind : kinds()) {
    if (tag == kind.tag) return &kind;
  }
  return nullptr;
}

AppManager* AppManager::getInstance() {
  return processSingleton<AppManager>();
}

AppManager::AppManager() : newRowIndex(randomModulo(6)) {}

std::vector<APP_TYPE>& AppManager::listOf(const ListKind& kind) {
  return this->*kind.list;
}

bool& AppManager::loadedFlagOf(const ListKind& kind) {
  return this->*kind.loaded;
}

void AppManager::addTuiChuAppHttp() {
  requestList(kinds()[0]);
}

void AppManager::addXinAppHttp() {
  requestList(kinds()[1]);
}

void AppManager::addHuoBaoAppHttp() {
  requestList(kinds()[2]);
}

void AppManager::requestList(const ListKind& kind) {
  if (ishadValueFromVector(listRequests, kind.tag)) return;
  // A failed list waits out its pause, however often the shell reports the installed list.
  if (listRetryPending[indexOf(kind)]) return;
  // The completion finds the manager anew: it may arrive after a test harness has forgotten
  // the instance that sent the request.
  engine::HttpClient::instance().send(
      {PromotionServerAddress::getBaseUrl() + kind.pathAndQuery, kind.tag,
       [](engine::HttpClient& client, const engine::HttpResponse& response) {
         getInstance()->onResponseCallback(client, response);
       }});
  listRequests.push_back(kind.tag);
}

void AppManager::onResponseCallback(engine::HttpClient&, const engine::HttpResponse& response) {
  std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
  onResponse(response.succeeded, response.tag, body, response.errorText);
}

void AppManager::onResponse(bool succeeded, std::string_view tag, std::string_view body,
                            std::string_view errorText) {
  const ListKind* kind = kindOfTag(tag);
  if (!kind) return;
  bool& loaded = loadedFlagOf(*kind);
  std::vector<APP_TYPE>& list = listOf(*kind);
  const std::vector<std::string> installedList = MivoData::getInstance()->getAppList();
  const std::unordered_set<std::string> installed(installedList.begin(), installedList.end());
  const bool alreadyLoaded = loaded;
  size_t overflow = 0;
  // Every entry goes through the installed check, even one that could not be shown: our own
  // entry, and whether the list counts as loaded, do not depend on its icon or name.
  auto visit = [&](APP_TYPE& app, bool listable) {
    if (alreadyLoaded) return;
    const std::string package = packageOf(app.appLink);
    if (installed.count(package)) {
      engine::log("AppList : %s is_recommend = %d", app.appName.c_str(), app.isRecommend);
      engine::log("AppList : package_name = %s is installed", package.c_str());
      loaded = true;
      if (package == kOwnPackage) {
        selfRecommend = app.isRecommend;
        engine::log("AppList : selfRecommend = %d", selfRecommend);
      }
      return;
    }
    if (!listable) return;
    // Past the bound only the installed check matters; the log stays as short as the list.
    if (list.size() >= kMaxAppsPerList) {
      ++overflow;
      return;
    }
    engine::log("AppList : %s is_recommend = %d", app.appName.c_str(), app.isRecommend);
    engine::log("AppList : package_name = %s is not installed", package.c_str());
    if (ishadValueFromVector(list, app.appLink)) return;
    engine::log("AppList : %s", kind->tag);
    loaded = true;
    list.push_back(std::move(app));
    const APP_TYPE& added = list.back();
    engine::log("http %s name:%s\niamge:%s\nimage1:%s\nimage2:%s", kind->logName,
                added.appName.c_str(), added.appImage.c_str(), added.acImage1.c_str(),
                added.acImage2.c_str());
  };
  std::string unreadable;
  // A body that is no JSON object is a failed request too: the list is asked for again rather
  // than left empty for the rest of the run.
  if (!succeeded || !readAppListResponse(body, tag, visit, unreadable)) {
    std::erase(listRequests, kind->tag);
    const std::string why = succeeded ? unreadable : std::string(errorText);
    engine::log("http fail: %s", why.c_str());
    scheduleListRetry(*kind);
    return;
  }
  listRetryPauses[indexOf(*kind)] = kFirstRetryPause;
  if (alreadyLoaded) return;
  if (overflow > 0) {
    engine::log(
        "AppList : %s: only the first %zu applications not installed are kept, %zu more "
        "are not",
        kind->tag, kMaxAppsPerList, overflow);
  }
  if (kind->list == &AppManager::huoBaoList) drawBottomNew();
  startIconSteps();
}

size_t AppManager::indexOf(const ListKind& kind) {
  return static_cast<size_t>(&kind - kinds().data());
}

void AppManager::scheduleListRetry(const ListKind& kind) {
  const size_t index = indexOf(kind);
  float& pause = listRetryPauses[index];
  const float wait = pause;
  pause = std::min(pause * 2, kLongestRetryPause);
  listRetryPending[index] = true;
  engine::log("AppList : %s asked for again in %.1f s", kind.tag, double(wait));
  // The timer finds the manager anew, as a request's completion does.
  engine::Runtime::instance().getScheduler().schedule(
      [index](float) {
        AppManager* manager = getInstance();
        manager->listRetryPending[index] = false;
        manager->requestList(kinds()[index]);
      },
      this, 0, 0, wait, false, std::string("retry ") + kind.tag);
}

void AppManager::drawBottomNew() {
  const size_t n = huoBaoList.size();
  Bottom_New[0] = randomModulo(6);
  for (size_t i = 1; i < Bottom_New.size(); ++i) Bottom_New[i] = randomModulo(n);
  if (n < 15) return;
  // Spread the badges: redraw one crowded position at a time until no two are adjacent.
  for (int32_t crowded; (crowded = getNotGoodIndex()) != kNoCrowdedPosition;) {
    Bottom_New[static_cast<size_t>(crowded)] = randomModulo(n);
    engine::log("AppList : while (true)");
  }
}

int32_t AppManager::getNotGoodIndex() {
  std::sort(Bottom_New.begin(), Bottom_New.end());
  for (size_t i = 0; i < Bottom_New.size(); ++i) {
    engine::log("AppList : Bottom_New[%zu] = %d", i, Bottom_New[i]);
  }
  for (size_t i = 0; i + 1 < Bottom_New.size(); ++i) {
    const int64_t gap = int64_t(Bottom_New[i + 1]) - Bottom_New[i];
    if (gap <= 1) return static_cast<int32_t>(gap == 0 ? i : i + 1);
  }
  return kNoCrowdedPosition;
}

void AppManager::startIconSteps() {
  if (!xinLoaded || !huoBaoLoaded || !tuiChuLoaded) return;
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene || scene->getChildByName(kIconStepNode)) return;
  engine::Node* node = engine::Node::create();
  if (!node) return;
  node->setName(kIconStepNode);
  scene->addChild(node);
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::DelayTime::create(0.02f),
                                engine::CallFunc::create([] { getInstance()->onIconStep(); })})));
}

void AppManager::onIconStep() {
  // One icon out at a time. Icons that never failed go first, so that one broken icon does not
  // hold up the others; then those whose pause is over.
  if (!iconRequestServers.empty()) return;
  for (const bool retries : {false, true}) {
    for (const ListKind& kind : kinds()) {
      const std::vector<APP_TYPE>& list = listOf(kind);
      for (size_t i = list.size(); i-- > 0;) {
        if (list[i].iconImage) continue;
        if (iconBackoffs.count(kind.iconPrefix + list[i].appName) != size_t(retries)) continue;
        if (requestIcon(kind, static_cast<int>(i))) return;
      }
    }
  }
}

void AppManager::addPngHttp(int index) {
  requestIcon(kinds()[1], index);
}

void AppManager::addPngHttp2(int index) {
  requestIcon(kinds()[0], index);
}

void AppManager::addPngHttp3(int index) {
  requestIcon(kinds()[2], index);
}

bool AppManager::requestIcon(const ListKind& kind, int index) {
  const std::vector<APP_TYPE>& list = listOf(kind);
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
  const APP_TYPE& app = list[static_cast<size_t>(index)];
  if (app.iconImage) return false;
  std::string tag = kind.iconPrefix + app.appName;
  if (ishadValueFromVector(iconRequests, tag)) return false;
  const double now = engine::Runtime::instance().getTotalTime();
  std::string server = serverOf(app.appImage);
  if (pausing(iconBackoffs, tag, now) || pausing(serverBackoffs, server, now)) return false;
  // One request at a time to a server, whichever views ask: a server that starts failing
  // then sees one failure, not one per icon, before the pause.
  for (const auto& [outTag, outServer] : iconRequestServers) {
    if (outServer == server) return false;
  }
  engine::HttpClient::instance().send(
      {app.appImage, tag, [](engine::HttpClient& client, const engine::HttpResponse& response) {
         getInstance()->onResponseCallbackApp(client, response);
       }});
  iconRequestServers[tag] = std::move(server);
  iconRequests.push_back(std::move(tag));
  return true;
}

void AppManager::backOff(Backoff& backoff, double now) {
  ++backoff.failures;
  backoff.until = now + backoff.pause;
  backoff.pause = std::min(backoff.pause * 2, kLongestRetryPause);
}

void AppManager::onResponseCallbackApp(engine::HttpClient&, const engine::HttpResponse& response) {
  onIconResponse(response.succeeded, response.tag, response.body.data(), response.body.size(),
                 response.errorText);
}

namespace {

// The icon in downloaded bytes, no larger than kMaxIconSide on either side. Bytes that are no
// picture, or a picture of too many pixels to decode, give a blank 1 x 1 picture, so the entry
// counts as done and the downloads move on (the views scale an icon by its size, which must
// not be 0).
engine::RefPtr<engine::Image> decodeIcon(std::string_view tag, const uint8_t* bytes,
                                         size_t length) {
  const int tagLength = static_cast<int>(tag.size());
  int width = 0, height = 0;
  if (!engine::Image::readSize(bytes, length, width, height)) {
    engine::log("AppList : icon %.*s is no PNG or JPEG picture (%zu bytes); shown blank", tagLength,
                tag.data(), length);
    return engine::makeRef<engine::Image>(1, 1);
  }
  // The size in the header bounds the memory the decoder takes, so it is checked first.
  if (int64_t(width) * int64_t(height) > AppManager::kMaxIconPixels) {
    engine::log("AppList : icon %.*s of %d x %d has more pixels than %lld; shown blank", tagLength,
                tag.data(), width, height, static_cast<long long>(AppManager::kMaxIconPixels));
    return engine::makeRef<engine::Image>(1, 1);
  }
  auto image = engine::makeRef<engine::Image>();
  // A failed decode has written its own log line.
  if (!image->initWithBytes(bytes, length)) return engine::makeRef<engine::Image>(1, 1);
  if (image->getWidth() > AppManager::kMaxIconSide ||
      image->getHeight() > AppManager::kMaxIconSide) {
    return engine::makeRef<engine::Image>(image->scaledToFit(AppManager::kMaxIconSide));
  }
  return image;
}

}  // namespace

void AppManager::onIconResponse(bool succeeded, std::string_view tag, const uint8_t* bytes,
                                size_t length, std::string_view errorText) {
  std::optional<std::string> server;
  if (auto out = iconRequestServers.find(std::string(tag)); out != iconRequestServers.end()) {
    server = std::move(out->second);
    iconRequestServers.erase(out);
  }
  if (!succeeded) {
    std::erase(iconRequests, tag);
    engine::log("http fail: %.*s", static_cast<int>(errorText.size()), errorText.data());
    const double now = engine::Runtime::instance().getTotalTime();
    Backoff& icon = iconBackoffs[std::string(tag)];
    backOff(icon, now);
    if (server) {
      icon.server = *server;
      backOff(serverBackoffs[*server], now);
    }
    return;
  }
  iconBackoffs.erase(std::string(tag));
  if (auto failing = server ? serverBackoffs.find(*server) : serverBackoffs.end();
      failing != serverBackoffs.end()) {
    // After failures in a row the server was down rather than one icon broken: the icons that
    // paused meanwhile need not wait out their pauses now that it answers again.
    if (failing->second.failures > 1) {
      std::erase_if(iconBackoffs,
                    [&](const auto& entry) { return entry.second.server == *server; });
    }
    serverBackoffs.erase(failing);
  }
  engine::RefPtr<engine::Image> image;
  for (const ListKind& kind : kinds()) {
    for (APP_TYPE& app : listOf(kind)) {
      if (app.iconImage || tag != kind.iconPrefix + app.appName) continue;
      if (!image) image = decodeIcon(tag, bytes, length);
      app.iconImage = image;
      if (kind.list == &AppManager::tuiChuList) engine::log("http png success");
    }
  }
}

bool AppManager::ishadValueFromVector(const std::vector<std::string>& list,
                                      const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool AppManager::ishadValueFromVector(const std::vector<APP_TYPE>& list,
                                      const std::string& appLink) {
  return std::any_of(list.begin(), list.end(),
                     [&](const APP_TYPE& app) { return app.appLink == appLink; });
}
