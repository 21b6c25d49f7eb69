// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/promotion/app_type.h"
#include "game/state/process_singletons.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

// The promotion manager: fetches the three lists of promoted applications (exit dialog, new,
// popular) once per run, drops every application the device has installed, remembers whether
// the server recommends our own entry, and then downloads the icons one at a time.
class AppManager {
 public:
  static AppManager* getInstance();
  virtual ~AppManager() = default;

  // Request one list, unless its request is already out or answered: exit-dialog applications
  // ("type=1"), new applications ("type=2"), popular applications ("type=5").
  void addTuiChuAppHttp();
  void addXinAppHttp();
  void addHuoBaoAppHttp();
  // The completion of the three list requests (main thread): hands the response to onResponse.
  void onResponseCallback(engine::HttpClient& client, const engine::HttpResponse& response);
  // Handles a finished list request: the transfer result, the request's tag and the body.
  void onResponse(bool succeeded, std::string_view tag, std::string_view body,
                  std::string_view errorText);

  // Request the icon of the entry at `index` of the new, exit-dialog and popular list, unless
  // it has one, its request is out, or it or its server is pausing after a failure (the views
  // call these every few frames while they wait); an index outside the list is ignored.
  void addPngHttp(int index);
  void addPngHttp2(int index);
  void addPngHttp3(int index);
  // The completion of the icon requests (main thread): hands the response to onIconResponse.
  void onResponseCallbackApp(engine::HttpClient& client, const engine::HttpResponse& response);
  void onIconResponse(bool succeeded, std::string_view tag, const uint8_t* bytes, size_t length,
                      std::string_view errorText);
  // One step of the icon downloads (every 0.02 s once all lists are loaded): while no icon is
  // out, asks for the first missing one that is not pausing, exit list first, each list from
  // its end.
  void onIconStep();

  static bool ishadValueFromVector(const std::vector<std::string>& list, const std::string& value);
  // Whether `list` has an entry whose store link is `appLink`.
  static bool ishadValueFromVector(const std::vector<APP_TYPE>& list, const std::string& appLink);

  // True until the first more-games panel of the run closes.
  virtual bool getisFirst() const { return isFirst; }
  virtual void setisFirst(bool first) { isFirst = first; }

  // Sorts the badge positions and returns the first crowded position (of two values at most 1
  // apart: the second of the pair, or the first when they are equal), or 666 when none is.
  int32_t getNotGoodIndex();

  const std::vector<APP_TYPE>& getTuiChuList() const { return tuiChuList; }
  const std::vector<APP_TYPE>& getXinList() const { return xinList; }
  const std::vector<APP_TYPE>& getHuoBaoList() const { return huoBaoList; }
  // A list counts as loaded once an answer held at least one application.
  bool getTuiChuLoaded() const { return tuiChuLoaded; }
  bool getXinLoaded() const { return xinLoaded; }
  bool getHuoBaoLoaded() const { return huoBaoLoaded; }
  // The badge row of the more-games panel that applies to the new applications this run.
  int32_t getNewRowIndex() const { return newRowIndex; }
  // Indexes into the popular list whose applications carry a novelty badge; drawn anew when
  // the popular list arrives.
  const std::array<int32_t, 6>& getBottomNew() const { return Bottom_New; }
  void setBottomNew(const std::array<int32_t, 6>& positions) { Bottom_New = positions; }
  // Whether the promotion server recommends a download-style opening of our own entry.
  bool getSelfRecommend() const { return selfRecommend; }
  // Tags of the list requests sent and not failed, in the order sent.
  const std::vector<std::string>& getListRequests() const { return listRequests; }
  // Tags of the icon requests sent and not failed, in the order sent.
  const std::vector<std::string>& getIconRequests() const { return iconRequests; }

  // Icons wider or higher than this are scaled down to fit it.
  static constexpr int kMaxIconSide = 512;
  // Icons of more pixels than this are not decoded at all (a blank picture stands in).
  static constexpr int64_t kMaxIconPixels = 2048 * 2048;
  // A failed list or icon is asked for again after a pause that starts here and doubles with
  // each failure up to the longest; a success starts it over. Icons pause each on its own and
  // for their server: a server that fails forever then gets a few requests a minute rather
  // than one per round trip, whichever views are asking, and once it answers again the icons
  // that were pausing for it are asked for at once.
  static constexpr float kFirstRetryPause = 0.5f;
  static constexpr float kLongestRetryPause = 30.0f;

 private:
  AppManager();
  friend AppManager* processSingleton<AppManager>();
  struct ListKind;
  // The three lists, in the order the icon step walks them: exit dialog, new, popular.
  static const std::array<ListKind, 3>& kinds();
  static const ListKind* kindOfTag(std::string_view tag);
  static size_t indexOf(const ListKind& kind);
  void requestList(const ListKind& kind);
  void scheduleListRetry(const ListKind& kind);
  // Whether the request was sent.
  bool requestIcon(const ListKind& kind, int index);
  struct Backoff;
  void backOff(Backoff& backoff, double now);
  std::vector<APP_TYPE>& listOf(const ListKind& kind);
  bool& loadedFlagOf(const ListKind& kind);
  void drawBottomNew();
  void startIconSteps();

  bool tuiChuLoaded = false;
  bool xinLoaded = false;
  bool huoBaoLoaded = false;
  int32_t newRowIndex = 0;
  std::array<int32_t, 6> Bottom_New{1, 6, 10, 20, 30, 40};
  std::vector<APP_TYPE> tuiChuList;
  std::vector<APP_TYPE> xinList;
  std::vector<APP_TYPE> huoBaoList;
  bool selfRecommend = true;
  std::vector<std::string> iconRequests;
  std::vector<std::string> listRequests;
  bool isFirst = true;
  // The pause before the next retry of each list (in the order of kinds()), and whether one is
  // waiting.
  std::array<float, 3> listRetryPauses{kFirstRetryPause, kFirstRetryPause, kFirstRetryPause};
  std::array<bool, 3> listRetryPending{};
  // A doubling pause after failures, and the game time before which nothing is sent.
  struct Backoff {
    float pause = kFirstRetryPause;
    double until = 0;
    int failures = 0;
    std::string server;  // of an icon's pause: the server it was asked from
  };
  // Icons that failed, by request tag, and servers whose last icon answer was a failure, by
  // scheme, host and port.
  std::map<std::string, Backoff> iconBackoffs;
  std::map<std::string, Backoff> serverBackoffs;
  // The server of each icon request out, by tag.
  std::map<std::string, std::string> iconRequestServers;
};
