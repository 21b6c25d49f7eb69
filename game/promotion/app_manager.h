#pragma once

#include <string>
#include <vector>

#include "game/state/process_singletons.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

// The promotion manager: fetches the three lists of promoted applications. Stand-in until the
// promotion lists are built: it sends each list request once per run (again after a failure)
// and leaves the answers unread, so the lists stay empty and our own entry stays recommended.
class AppManager {
 public:
  static AppManager* getInstance();

  // Exit-dialog applications ("type=1").
  void addTuiChuAppHttp();
  // New applications ("type=2").
  void addXinAppHttp();
  // Popular applications ("type=5").
  void addHuoBaoAppHttp();
  void onResponseCallback(engine::HttpClient& client, const engine::HttpResponse& response);

  // Whether the promotion server recommends a download-style opening of our own entry.
  bool getSelfRecommend() const { return selfRecommend; }
  // Tags of the list requests sent and not failed, in the order sent.
  const std::vector<std::string>& getListRequests() const { return listRequests; }

 private:
  AppManager() = default;
  friend AppManager* processSingleton<AppManager>();
  void requestList(const std::string& tag, const std::string& pathAndQuery);

  bool selfRecommend = true;
  std::vector<std::string> listRequests;
};
