// SPDX-License-Identifier: MIT
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/web_link.h"

// Feeds arbitrary links, as a promotion server may send them, to the check that decides what
// reaches the browser: an accepted link starts with http:// or https:// and holds only
// printable ASCII; the log form of any link is printable ASCII.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view link(reinterpret_cast<const char*>(data), size);
  if (isWebLink(link)) {
    std::string start(link.substr(0, 8));
    for (char& c : start) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (start.rfind("http://", 0) != 0 && start != "https://") std::abort();
    for (unsigned char c : link) {
      if (c <= 0x20 || c >= 0x7f) std::abort();
    }
  }
  for (unsigned char c : printableLink(link)) {
    if (c <= 0x20 || c >= 0x7f) std::abort();
  }
  return 0;
}
