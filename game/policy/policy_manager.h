// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/state/process_singletons.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

// YinSiZhengCe = privacy policy. Fetches the policy text once per run from the promotion
// server, reduces its HTML to plain lines and keeps it in memory.
class YinSiZhengCeManager {
 public:
  static YinSiZhengCeManager* getInstance();
  virtual ~YinSiZhengCeManager() = default;

  // The policy as plain text, one line per paragraph or line break, each ended by "\n";
  // empty until a response has been decoded.
  virtual std::string getYinSiNeiRong() const { return YinSiNeiRong; }
  virtual void setYinSiNeiRong(const std::string& text) { YinSiNeiRong = text; }

  // Sends the policy request to the promotion server unless one is in flight.
  void addYinSiHttp();
  // The completion of the policy request (main thread): hands the response to onResponse.
  void onResponseCallback(engine::HttpClient& client, const engine::HttpResponse& response);
  // Handles a finished policy request: the transfer result, the request's tag and the body.
  void onResponse(bool succeeded, std::string_view tag, std::string_view body,
                  std::string_view errorText);

  // Converts the policy HTML into plain lines and stores them.
  void decodeNeiRong(std::string_view html);
  // Splits text at every separator like MivoData::getStringVector, but never into nothing: a
  // text without pieces (the empty text) is the one piece.
  static std::vector<std::string> decodeNeiRongQie(std::string_view text,
                                                   std::string_view separator);
  // Strips tags ("<" through the next ">") and replaces entities ("&" through the next ";")
  // by one space; every other byte stays as it is.
  static std::string decodeNeiRongQu(std::string_view line);

  bool isRequestInFlight() const { return requestInFlight_; }
  void setRequestInFlight(bool inFlight) { requestInFlight_ = inFlight; }

  static constexpr const char* kRequestTag = "http_yinsizhengce";
  static constexpr const char* kRequestPath = "port/api/protocal?p_type=1";

 private:
  YinSiZhengCeManager() = default;
  friend YinSiZhengCeManager* processSingleton<YinSiZhengCeManager>();

  bool requestInFlight_ = false;
  std::string YinSiNeiRong;
};
