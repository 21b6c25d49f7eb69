// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Where the promotion server answers (the policy text and the application lists): the build's
// base address unless the host chose another at start. The paths of the requests are appended
// to it, so it ends in "/".
class PromotionServerAddress {
 public:
  static std::string getBaseUrl();
  // Replaces the base address for the rest of the process; a missing final "/" is added.
  static void setBaseUrl(const std::string& url);
};
