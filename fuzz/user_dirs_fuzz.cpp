// SPDX-License-Identifier: MIT
// The user-dirs.dirs file the desktop shell reads for the pictures folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/user_dirs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string folder = host::userDirFromText(text, "XDG_PICTURES_DIR", "/home/kid", &problem);
  // Whatever it names is absolute.
  if (!folder.empty() && folder.front() != '/') __builtin_trap();
  return 0;
}
