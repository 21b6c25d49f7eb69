// SPDX-License-Identifier: MIT
#include "game/promotion/promotion_server_address.h"

#include "game/state/process_singletons.h"

namespace {

// Holds the promotion server's base address as one value per process, starting from the build's
// setting until setBaseUrl replaces it.
struct BaseUrl {
  std::string value = ENCORE_PROMOTION_BASE_URL;
};

}  // namespace

std::string PromotionServerAddress::getBaseUrl() {
  BaseUrl* url = processSingleton<BaseUrl>();
  return url ? url->value : ENCORE_PROMOTION_BASE_URL;
}

void PromotionServerAddress::setBaseUrl(const std::string& url) {
  BaseUrl* stored = processSingleton<BaseUrl>();
  if (!stored) return;
  stored->value = url;
  // Testing for empty first keeps back() off an empty string.
  if (stored->value.empty() || stored->value.back() != '/') stored->value += '/';
}
