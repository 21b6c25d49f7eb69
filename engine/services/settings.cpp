// SPDX-License-Identifier: MIT
#include "engine/services/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/services/background_writer.h"
#include "engine/services/durable_file.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.txt";
// Temporary files are "settings.txt.tmp." and six random characters (mkostemp).
constexpr const char* kTemporaryPrefix = "settings.txt.tmp.";
constexpr const char* kRetryKey = "settings: write unsaved values";

enum class ReadResult { Ok, Missing, Failed };

// Appends the file to out in chunks of up to 4096 bytes. error is set only for Missing and Failed.
// After a failed read out may hold part of the file, so it is to be used only on Ok.
ReadResult readFile(const std::string& path, std::string& out, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any data was read, so the same read is simply repeated.
      if (errno == EINTR) continue;
      // Saved before close(), which may change errno.
      error = errno;
      ::close(fd);
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

// Creates the folder and its missing parents, owner-only.
void makeFolders(const std::string& folder) {
  // The search from index 1 skips a leading slash: "/a/b" gives "/a", then "/a/b" once no further
  // slash is found. The results of mkdir are ignored because it also fails for folders that exist;
  // a folder that is really absent shows up when a write fails.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0700);
    if (slash == std::string::npos) break;
  }
}

// Renames a bad store file to the first free "<file>.bad", "<file>.bad1", ...; the name used,
// or empty when the file could not be moved.
std::string keepAside(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    std::string target = path + ".bad" + (n ? std::to_string(n) : std::string());
    struct stat info {};
    // lstat also succeeds for a dangling symbolic link, so such a name counts as taken and is not
    // replaced by the rename.
    if (::lstat(target.c_str(), &info) == 0) continue;
    return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
  }
  return {};
}

}  // namespace

Settings::~Settings() {
  waitForWrites();
  cancelRetry();
}

Settings& Settings::instance() {
  static Settings shared;
  return shared;
}

void Settings::open(const std::string& folder) {
  waitForWrites();
  folder_ = folder.empty() ? std::string(".") : folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  path_ = folder_ + "/" + kFileName;
  entries_.clear();
  unsaved_ = false;
  lastFailure_.clear();
  failedWrites_ = 0;
  cancelRetry();
  makeFolders(folder_);
  removeStaleTemporaries(folder_, kTemporaryPrefix);

  std::string text;
  int error = 0;
  ReadResult result = readFile(path_, text, error);
  if (result == ReadResult::Missing) return;
  std::string problem;
  if (result == ReadResult::Ok) {
    if (auto parsed = settings_file::parse(text)) {
      entries_ = std::move(*parsed);
      return;
    }
    // A damaged line loses only itself: consent and trophies on the other lines stay.
    settings_file::Recovered recovered = settings_file::recover(text);
    entries_ = std::move(recovered.entries);
    problem = "is corrupt (" + std::to_string(recovered.droppedLines) +
              " unreadable lines dropped); kept the " + std::to_string(entries_.size()) +
              " values that still read";
  } else {
    problem = std::string("cannot be read (") + std::strerror(error) + "); using defaults";
  }
  std::string aside = keepAside(path_);
  log("settings: store %s %s, %s%s", path_.c_str(), problem.c_str(),
      aside.empty() ? "and it could not be moved aside" : "the old file is kept as ",
      aside.c_str());
  // Write what was kept at once, so the next launch finds a sound store again.
  if (!entries_.empty() && !aside.empty()) {
    unsaved_ = true;
    flush();
  }
}

void Settings::close() {
  waitForWrites();
  writer_ = nullptr;
  handedLatest_ = false;
  folder_.clear();
  path_.clear();
  entries_.clear();
  warnedInMemory_ = false;
  unsaved_ = false;
  lastFailure_.clear();
  failedWrites_ = 0;
  cancelRetry();
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return fallback;
  // get_if gives null when another type is stored, so a text under this key reads as the fallback
  // and is not converted.
  const bool* value = std::get_if<bool>(&found->second);
  return value ? *value : fallback;
}

int32_t Settings::getInt(const std::string& key, int32_t fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return fallback;
  const int32_t* value = std::get_if<int32_t>(&found->second);
  return value ? *value : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&found->second);
  return value ? *value : fallback;
}

bool Settings::setBool(const std::string& key, bool value) {
  return set(key, value);
}
bool Settings::setInt(const std::string& key, int32_t value) {
  return set(key, value);
}
bool Settings::setString(const std::string& key, const std::string& value) {
  return set(key, value);
}

bool Settings::set(const std::string& key, settings_file::Value value) {
  if (key.empty()) {
    log("settings: ignored a value with an empty key");
    return false;
  }
  entries_[key] = std::move(value);
  if (path_.empty()) {
    if (!warnedInMemory_) log("settings: no store folder set; values are kept in memory only");
    warnedInMemory_ = true;
    return false;
  }
  unsaved_ = true;
  handedLatest_ = false;
  return openBatches_ > 0 || flush();
}

bool Settings::flush() {
  if (!unsaved_ || path_.empty()) return !unsaved_;
  if (openBatches_ > 0) return false;
  if (writer_) {
    if (!handedLatest_ || !awaiting_) handOver();
    return failedWrites_ == 0;
  }
  const DurableWrite written =
      writeFileDurably(folder_, kTemporaryPrefix, path_, settings_file::serialize(entries_));
  if (!written.ok()) {
    failed(written);
    return false;
  }
  saved();
  return true;
}

void Settings::saved() {
  unsaved_ = false;
  if (failedWrites_ > 0) {
    log("settings: wrote %s after %d failed attempts", path_.c_str(), failedWrites_);
  }
  failedWrites_ = 0;
  lastFailure_.clear();
  cancelRetry();
}

void Settings::failed(const DurableWrite& written) {
  reportFailure(written.failed + " (" + std::strerror(written.error) + ")", written.error);
  ++failedWrites_;
  scheduleRetry();
}

void Settings::writeBehind(BackgroundWriter* writer) {
  if (writer == writer_) return;
  waitForWrites();
  writer_ = writer;
}

bool Settings::waitForWrites() {
  if (writer_) writer_->drain();
  return !unsaved_;
}

// The bytes are made here, on the calling thread, from the values as they are now: the writer
// only copies them to disk.
void Settings::handOver() {
  const uint64_t ticket = ++lastTicket_;
  awaiting_ = true;
  handedLatest_ = true;
  writer_->write(folder_, kTemporaryPrefix, path_, settings_file::serialize(entries_),
                 [this, ticket](const DurableWrite& result) { onWritten(ticket, result); });
}

// A result of an older write than the last one handed over counts only when it failed: the
// values are saved once the last one succeeds.
void Settings::onWritten(uint64_t ticket, const DurableWrite& result) {
  const bool latest = ticket == lastTicket_;
  if (latest) awaiting_ = false;
  if (!result.ok()) {
    failed(result);
  } else if (latest && handedLatest_ && unsaved_) {
    saved();
  }
}

void Settings::scheduleRetry() {
  // Without a runtime there is no scheduler; the values then wait for the next set or flush().
  if (!Runtime::alive()) return;
  Scheduler& scheduler = Runtime::instance().getScheduler();
  // A runtime reset (tests) drops the timer without telling us.
  if (retryScheduled_ && scheduler.isScheduled(kRetryKey, this)) return;
  retryScheduled_ = true;
  scheduler.schedule([this](float) { flush(); }, this, kRetryInterval, false, kRetryKey);
}

void Settings::cancelRetry() {
  if (!retryScheduled_) return;
  retryScheduled_ = false;
  // The shared store is a static and may be destroyed after the runtime, when no scheduler is left
  // to ask.
  if (Runtime::alive()) Runtime::instance().getScheduler().unschedule(kRetryKey, this);
}

void Settings::reportFailure(const std::string& what, int error) {
  // Each write has a new temporary name; the same step failing for the same reason is the
  // same failure.
  const std::string cause =
      what.substr(0, what.find(' ', what.find(' ') + 1)) + " " + std::to_string(error);
  if (cause == lastFailure_) return;
  lastFailure_ = cause;
  log("settings: %s; the values are kept and written again later", what.c_str());
}

}  // namespace engine
