// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "engine/services/settings_file.h"

namespace engine {

class BackgroundWriter;
struct DurableWrite;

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
//
// Write-behind (writeBehind()): a flush still serializes the values on the calling thread (so a
// Batch reaches the disk whole) but hands the bytes to a BackgroundWriter, whose thread does
// the flushes to disk. The values count as unsaved until a write of the latest of them has
// succeeded; a failed write is logged and retried as above, once its result is collected on
// the main thread. waitForWrites() blocks until the writes asked for are done.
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
  // and returns true. With write-behind the write is not done yet when the set returns: false
  // then means that the last write already known to have ended failed.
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
  // With write-behind: hands them to the writer; true unless the last write known failed.
  bool flush();

  // Writes through `writer` from now on (nullptr: on the calling thread again, after the
  // writes handed over are done). The writer must outlive the store's use of it.
  void writeBehind(BackgroundWriter* writer);
  // Waits until every write handed to the writer is done and its result taken in; true when
  // nothing is left unsaved. Does nothing without write-behind.
  bool waitForWrites();

  // Seconds of game time between attempts to write unsaved values.
  static constexpr float kRetryInterval = 5.0f;

 private:
  bool set(const std::string& key, settings_file::Value value);
  void saved();
  void failed(const DurableWrite& written);
  void handOver();
  void onWritten(uint64_t ticket, const DurableWrite& result);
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
  // Write-behind: the writer, the number of the last write handed to it, whether its result
  // is still to come, and whether it holds the values held now (no set since).
  BackgroundWriter* writer_ = nullptr;
  uint64_t lastTicket_ = 0;
  bool awaiting_ = false;
  bool handedLatest_ = false;
};

}  // namespace engine
