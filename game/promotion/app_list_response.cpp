// SPDX-License-Identifier: MIT
#include "game/promotion/app_list_response.h"

#include <rapidjson/document.h>

#include <cstdint>

#include "engine/base/log.h"

namespace {

constexpr size_t kMaxTextBytes = 4096;

// Null stands both for a missing name and for a parent that is not an object. A member holding
// JSON null does exist, so it comes back non-null and fails the type checks of the readers.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
  return object.IsObject() && object.HasMember(name) ? &object[name] : nullptr;
}

// A required text: present, a string, not empty and of a sane length.
bool readText(const rapidjson::Value& object, const char* name, std::string& out) {
  const rapidjson::Value* value = member(object, name);
  if (!value || !value->IsString()) return false;
  if (value->GetStringLength() == 0 || value->GetStringLength() > kMaxTextBytes) return false;
  out.assign(value->GetString(), value->GetStringLength());
  return true;
}

// An optional text; false when present with a wrong type or length (it is then empty).
bool readOptionalText(const rapidjson::Value& object, const char* name, std::string& out) {
  const rapidjson::Value* value = member(object, name);
  if (!value) return true;
  if (!value->IsString() || value->GetStringLength() > kMaxTextBytes) return false;
  out.assign(value->GetString(), value->GetStringLength());
  return true;
}

// An integer member; false when present but no integer (it then counts as 0). Integers too
// wide for 64 bits signed read as the largest value, which is still non-zero.
bool readInteger(const rapidjson::Value& object, const char* name, int64_t& out) {
  out = 0;
  const rapidjson::Value* value = member(object, name);
  if (!value) return true;
  if (value->IsInt64()) {
    out = value->GetInt64();
  } else if (value->IsUint64()) {
    // For "is_recommend" this still reads as true, while for "app_id" it fails the 32-bit range
    // check later and ends as 0.
    out = INT64_MAX;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool readAppListResponse(std::string_view body, std::string_view tag, const AppListVisitor& visit,
                         std::string& error) {
  const std::string text(body);
  rapidjson::Document document;
  // Iterative parsing: a body of deeply nested brackets cannot exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  if (document.HasParseError() || !document.IsObject()) {
    error = "the answer to " + std::string(tag) + " is no JSON object";
    return false;
  }
  const int tagLength = static_cast<int>(tag.size());
  const rapidjson::Value* data = member(document, "data");
  const rapidjson::Value* apps = data ? member(*data, "apps") : nullptr;
  if ((data && !data->IsObject()) || (apps && !apps->IsArray())) {
    engine::log("AppList : %.*s: \"data\" or \"apps\" has the wrong type; no applications",
                tagLength, tag.data());
    return true;
  }
  if (!apps) return true;

  int unlisted = 0, defaulted = 0;
  for (const rapidjson::Value& entry : apps->GetArray()) {
    APP_TYPE app;
    if (!entry.IsObject() || !readText(entry, "app_link", app.appLink)) {
      ++unlisted;
      continue;
    }
    // The && stops at a bad name, leaving the image text unread. The entry is counted but still
    // visited, with listable false.
    const bool listable =
        readText(entry, "app_name", app.appName) && readText(entry, "app_image", app.appImage);
    if (!listable) ++unlisted;
    int64_t id = 0, recommend = 0;
    bool clean = readInteger(entry, "app_id", id);
    // The read stands left of && so that it runs even after an earlier failure; the other way
    // round, one bad member would leave the later ones unread.
    clean = readInteger(entry, "is_recommend", recommend) && clean;
    clean = readOptionalText(entry, "ac_image1", app.acImage1) && clean;
    clean = readOptionalText(entry, "ac_image2", app.acImage2) && clean;
    // Checked before the narrowing cast: an id of 3000000000 fits 64 bits but not 32, so it
    // becomes 0 and the entry counts as defaulted.
    if (id < INT32_MIN || id > INT32_MAX) {
      id = 0;
      clean = false;
    }
    if (!clean) ++defaulted;
    app.appId = static_cast<int32_t>(id);
    app.isRecommend = recommend != 0;
    // The entry is a fresh local on each pass, so the visitor may move from it.
    visit(app, listable);
  }
  if (unlisted > 0) {
    engine::log(
        "AppList : %.*s: %d entries not listed (not an object, or without a usable app_link, "
        "app_name or app_image)",
        tagLength, tag.data(), unlisted);
  }
  if (defaulted > 0) {
    engine::log(
        "AppList : %.*s: %d entries with members of the wrong type or range, read as 0 or empty",
        tagLength, tag.data(), defaulted);
  }
  return true;
}
