// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "game/promotion/app_type.h"

// Only this many applications of one list are kept for display: the lists, and the icons
// downloaded for them, stay bounded whatever the server sends. Every entry of an answer is
// still checked against the installed packages.
constexpr size_t kMaxAppsPerList = 64;

// Called for each entry of a list answer that has a store link, in array order. `listable`:
// it also has a usable "app_name" and "app_image" (missing, not a string, empty, or longer than
// 4096 bytes is not usable), so it may be shown.
using AppListVisitor = std::function<void(APP_TYPE& app, bool listable)>;

// Reads a list answer (tag: the list's request tag, for the log) and hands every entry to
// `visit`. False, with the reason in `error`, when the body is no JSON object at all. A missing
// "data" or "apps" is an empty list; an entry that is no object or has no usable "app_link" is
// skipped; a missing or non-integer "app_id" or "is_recommend" counts as 0, a missing or
// non-string promotional image as empty. Writes one log line for each kind of trouble.
bool readAppListResponse(std::string_view body, std::string_view tag, const AppListVisitor& visit,
                         std::string& error);
