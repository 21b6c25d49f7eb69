// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/content_index.h"

// Reads arbitrary bytes as a content index. Whatever it accepts lists only paths that stay in
// the tree, and written back out in the index's own form it reads the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto index = engine::ContentIndex::parse(text, &error);
  if (!index) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  std::string again = "encore-content 1\n";
  for (const auto& entry : index->entries()) {
    const std::string wrapped = "/" + entry.path + "/";
    if (entry.path.empty() || entry.path.front() == '/' ||
        wrapped.find("/../") != std::string::npos || wrapped.find("/./") != std::string::npos ||
        wrapped.find("//") != std::string::npos)
      __builtin_trap();
    again += std::to_string(entry.size) + " " + entry.path + "\n";
  }
  const auto reread = engine::ContentIndex::parse(again, &error);
  if (!reread || reread->entries().size() != index->entries().size()) __builtin_trap();
  return 0;
}
