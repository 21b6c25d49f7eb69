// SPDX-License-Identifier: MIT
#include "engine/layout/content_path.h"

#include "engine/base/log.h"
#include "engine/services/file_utils.h"

namespace engine::layout {

// Asks FileUtils to resolve a layout's file name and logs each failed lookup; callers test for an
// empty result.
std::string contentPath(const std::string& file) {
  std::string path = FileUtils::instance().fullPathForFilename(file);
  if (path.empty()) log("layout: cannot find \"%s\"", file.c_str());
  return path;
}

}  // namespace engine::layout
