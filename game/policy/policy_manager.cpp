// SPDX-License-Identifier: MIT
#include "game/policy/policy_manager.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/services/http_client.h"
#include "game/promotion/promotion_server_address.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"

namespace {

// Removes (or, with a replacement, replaces) every span from an opener to the first closer
// after it, scanning once: each search resumes after the previous span, so the work is linear
// in the line's length. Once an opener has no closer after it, no later opener has one either,
// so the rest stays verbatim.
std::string replaceSpans(std::string_view line, char opener, char closer,
                         std::string_view replacement) {
  std::string out;
  out.reserve(line.size());
  size_t pos = 0;
  while (pos < line.size()) {
    size_t open = line.find(opener, pos);
    if (open == std::string_view::npos) break;
    size_t close = line.find(closer, open + 1);
    if (close == std::string_view::npos) break;
    out.append(line.substr(pos, open - pos));
    out.append(replacement);
    pos = close + 1;
  }
  out.append(line.substr(std::min(pos, line.size())));
  return out;
}

}  // namespace

YinSiZhengCeManager* YinSiZhengCeManager::getInstance() {
  return processSingleton<YinSiZhengCeManager>();
}

void YinSiZhengCeManager::addYinSiHttp() {
  if (requestInFlight_) return;
  requestInFlight_ = true;
  // The completion finds the manager anew: it may arrive after a test harness has forgotten
  // the instance that sent the request.
  engine::HttpClient::instance().send(
      {PromotionServerAddress::getBaseUrl() + kRequestPath, kRequestTag,
       [](engine::HttpClient& client, const engine::HttpResponse& response) {
         getInstance()->onResponseCallback(client, response);
       }});
}

void YinSiZhengCeManager::onResponseCallback(engine::HttpClient&,
                                             const engine::HttpResponse& response) {
  std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
  onResponse(response.succeeded, response.tag, body, response.errorText);
}

void YinSiZhengCeManager::onResponse(bool succeeded, std::string_view tag, std::string_view body,
                                     std::string_view errorText) {
  requestInFlight_ = false;
  if (!succeeded) {
    engine::log("http fail: %.*s", static_cast<int>(errorText.size()), errorText.data());
    return;
  }
  if (tag != kRequestTag) return;

  std::string text(body);
  rapidjson::Document document;
  // Iterative: a server answer of deeply nested brackets must not exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  const rapidjson::Value* content = nullptr;
  if (!document.HasParseError() && document.IsObject() && document.HasMember("data")) {
    const rapidjson::Value& data = document["data"];
    if (data.IsObject() && data.HasMember("p_content") && data["p_content"].IsString()) {
      content = &data["p_content"];
    }
  }
  // A body without a string "data"/"p_content" is treated like a failed transfer: the text
  // stays empty, so an open popup keeps its spinner and asks again.
  if (!content) {
    engine::log("http fail: policy response without data.p_content");
    return;
  }
  std::string_view html(content->GetString(), content->GetStringLength());
  engine::log("http yinsizhengce neirong:%.*s", static_cast<int>(html.size()), html.data());
  decodeNeiRong(html);
}

void YinSiZhengCeManager::decodeNeiRong(std::string_view html) {
  std::string output;
  output.reserve(html.size() + 1);
  for (const std::string& paragraph : decodeNeiRongQie(html, "</p>")) {
    for (const std::string& line : decodeNeiRongQie(paragraph, "<br/>")) {
      output += decodeNeiRongQu(line);
      output += '\n';
    }
  }
  setYinSiNeiRong(output);
}

std::vector<std::string> YinSiZhengCeManager::decodeNeiRongQie(std::string_view text,
                                                               std::string_view separator) {
  std::vector<std::string> pieces =
      MivoData::getStringVector(std::string(text), std::string(separator));
  if (pieces.empty()) pieces.emplace_back(text);
  return pieces;
}

std::string YinSiZhengCeManager::decodeNeiRongQu(std::string_view line) {
  return replaceSpans(replaceSpans(line, '<', '>', ""), '&', ';', " ");
}
