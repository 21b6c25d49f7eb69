#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/settings_file.h"

// Reads arbitrary bytes as a settings file. Whatever is accepted must survive being written
// back out and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto entries = engine::settings_file::parse(text);
  if (!entries) return 0;
  auto again = engine::settings_file::parse(engine::settings_file::serialize(*entries));
  if (!again || *again != *entries) std::abort();
  return 0;
}
