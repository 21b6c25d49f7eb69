// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace engine::testing {

// A fresh, empty folder under the system's temporary folder, removed with its content when
// the object goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // `path()/name`.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes `content` to `path()/name`, creating folders on the way.
  void write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace engine::testing
