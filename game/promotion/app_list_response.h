#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/promotion/app_type.h"

// A list answer of the promotion server, read.
struct AppListResponse {
  // Why the body cannot be read at all (it is no JSON object); empty when it can.
  std::string error;
  // The usable applications of "data" → "apps", in array order, icons not loaded yet.
  std::vector<APP_TYPE> apps;
};

// Only this many entries of one answer are read: the lists, and the icons kept for them, stay
// bounded whatever the server sends.
constexpr size_t kMaxAppsPerList = 64;

// Reads a list answer (tag: the list's request tag, for the log). A missing "data" or "apps"
// is an empty list; an entry without a usable "app_link", "app_name" or "app_image" (missing,
// not a string, empty, or longer than 4096 bytes) is skipped; a missing or non-integer
// "app_id" or "is_recommend" counts as 0, a missing or non-string promotional image as empty.
// Writes one log line for each kind of trouble in the answer.
AppListResponse readAppListResponse(std::string_view body, std::string_view tag);
