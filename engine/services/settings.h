#pragma once

#include <string>

#include "engine/services/settings_file.h"

namespace engine {

// The key-value settings store: typed values kept across runs in one file, "settings.txt", in
// a folder the host names (format: engine/services/settings_file.h). Every set writes the
// whole store durably: a temporary file is written and flushed to disk, renamed over the old
// file, and the folder is flushed, so a crash at any moment leaves the old or the new store.
// The file is readable by its owner only (mode 0600). A store file that cannot be read or
// parsed yields defaults, one log line, and is kept aside as "settings.txt.bad" (or .bad1,
// .bad2, ... when that exists). Reading a key stored with another type gives the default.
// Main thread only.
class Settings {
 public:
  static Settings& instance();

  Settings() = default;
  // A store opened in `folder` at once.
  explicit Settings(const std::string& folder) { open(folder); }

  // Loads the store of `folder` (created if missing), dropping the values held so far.
  void open(const std::string& folder);
  // Back to an empty store kept in memory only (tests).
  void close();
  // The store file; empty while no folder is open.
  const std::string& filePath() const { return path_; }
  // Every value held, by key.
  const settings_file::Entries& entries() const { return entries_; }

  bool getBool(const std::string& key, bool fallback = false) const;
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = {}) const;

  // Each set returns false (after one log line) when the value could not be written to disk;
  // the value is kept in memory all the same.
  bool setBool(const std::string& key, bool value);
  bool setInt(const std::string& key, int32_t value);
  bool setString(const std::string& key, const std::string& value);

 private:
  bool set(const std::string& key, settings_file::Value value);
  bool write();

  std::string folder_;
  std::string path_;
  settings_file::Entries entries_;
  bool warnedInMemory_ = false;
};

}  // namespace engine
