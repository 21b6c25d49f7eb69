// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "engine/services/settings_file.h"

namespace engine {

// The key-value settings store: typed values kept across runs in one file, "settings.txt", in
// a folder the host names (format: engine/services/settings_file.h). Every set writes the
// whole store durably: a temporary file of a fresh name is written and flushed to disk,
// renamed over the old file, and the folder is flushed, so a crash at any moment leaves the old
// or the new store. The file is readable by its owner only (mode 0600).
//
// A write that fails (a full disk, a read-only folder) keeps the values in memory as unsaved
// and is tried again with the next set, and every few seconds of game time while the runtime
// runs, until it succeeds; the log names the step that failed and why, once per cause.
//
// A store file that cannot be read yields defaults; one that is damaged keeps every line that
// still reads and drops the rest. Either way one log line says so and the old file is kept
// aside as "settings.txt.bad" (or .bad1, .bad2, ... when that exists). Reading a key stored
// with another type gives the default. Main thread only.
class Settings {
 public:
  static Settings& instance();

  Settings() = default;
  // A store opened in `folder` at once.
  explicit Settings(const std::string& folder) { open(folder); }
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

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

  // Each set returns false when the store could not be written to disk; the value is kept in
  // memory all the same and written with a later attempt. Within a Batch a set writes nothing
  // and returns true.
  bool setBool(const std::string& key, bool value);
  bool setInt(const std::string& key, int32_t value);
  bool setString(const std::string& key, const std::string& value);

  // Groups the sets made while it lives into one write, when the last open batch ends: one
  // change of state made of several values reaches the disk whole or not at all.
  class Batch {
   public:
    explicit Batch(Settings& settings) : settings_(settings) { ++settings_.openBatches_; }
    ~Batch() {
      if (--settings_.openBatches_ == 0) settings_.flush();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Settings& settings_;
  };

  // Values set but not yet on disk.
  bool hasUnsavedChanges() const { return unsaved_; }
  // Writes unsaved values now (not while a Batch is open); true when nothing is left unsaved.
  bool flush();

  // Seconds of game time between attempts to write unsaved values.
  static constexpr float kRetryInterval = 5.0f;

 private:
  bool set(const std::string& key, settings_file::Value value);
  bool write();
  void scheduleRetry();
  void cancelRetry();
  // Logs a failed write, unless the same failure was the last one logged.
  void reportFailure(const std::string& what, int error);

  std::string folder_;
  std::string path_;
  settings_file::Entries entries_;
  bool warnedInMemory_ = false;
  bool unsaved_ = false;
  bool retryScheduled_ = false;
  std::string lastFailure_;
  int failedWrites_ = 0;
  int openBatches_ = 0;
};

}  // namespace engine
