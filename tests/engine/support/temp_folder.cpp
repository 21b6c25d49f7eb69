// SPDX-License-Identifier: MIT
#include "engine/support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine::testing {

// Creates a uniquely named folder and removes it again on destruction.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "encore-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, which afterwards holds the
  // real path.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights come back first, as a folder without them could not be emptied. Errors go to
  // `ignored`, so the destructor does not throw on them.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& content) const {
  std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

}  // namespace engine::testing
