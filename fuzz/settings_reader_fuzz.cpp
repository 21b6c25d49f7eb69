// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/services/settings.h"
#include "engine/services/settings_file.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Reads arbitrary bytes as a settings file, as text and as the store's file on disk. Whatever
// the text parser accepts must survive being written back out and read again unchanged; what
// the recovering reader keeps must be what the store then holds, written back as a sound file
// that reads the same, with the damaged file kept aside.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    engine::setLogSink([](std::string_view) {});
    std::string path = "/tmp/encore-settings-fuzz-" + std::to_string(::getpid());
    ::mkdir(path.c_str(), 0700);
    static std::string removed = path;
    std::atexit([] { std::filesystem::remove_all(removed); });
    return path;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto entries = engine::settings_file::parse(text);
  if (entries) {
    auto again = engine::settings_file::parse(engine::settings_file::serialize(*entries));
    if (!again || *again != *entries) std::abort();
  }
  const engine::settings_file::Recovered recovered = engine::settings_file::recover(text);
  if (entries && recovered.entries != *entries) std::abort();

  const std::string file = folder + "/settings.txt", aside = file + ".bad";
  std::remove(aside.c_str());
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }
  {
    engine::Settings store(folder);
    if (store.entries() != recovered.entries) std::abort();
    if (!entries && slurp(aside) != text) std::abort();
    if (!recovered.entries.empty() && engine::Settings(folder).entries() != recovered.entries)
      std::abort();
  }
  std::remove(file.c_str());
  return 0;
}
