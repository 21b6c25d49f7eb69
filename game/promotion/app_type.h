// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref.h"
#include "engine/render/image.h"

// One promoted application as the promotion server lists it. Two entries are the same
// application when their store links are equal.
struct APP_TYPE {
  int32_t appId = 0;
  std::string appName;
  // The store link; the text after its first "=" is the application's package.
  std::string appLink;
  // Where the icon is downloaded from.
  std::string appImage;
  std::string acImage2;
  std::string acImage1;
  // The downloaded icon; null until it arrives, then kept for the run. An icon that could not
  // be used arrives as a 1 x 1 transparent picture, so it is never asked for again.
  engine::RefPtr<engine::Image> iconImage;
  // The server asks for a download-style opening of this application.
  bool isRecommend = false;
};
