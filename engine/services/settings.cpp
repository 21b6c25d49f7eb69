#include "engine/services/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.txt";

enum class ReadResult { Ok, Missing, Failed };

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
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Creates the folder and its missing parents, owner-only.
void makeFolders(const std::string& folder) {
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
    if (::lstat(target.c_str(), &info) == 0) continue;
    return ::rename(path.c_str(), target.c_str()) == 0 ? target : std::string();
  }
  return {};
}

}  // namespace

Settings& Settings::instance() {
  static Settings shared;
  return shared;
}

void Settings::open(const std::string& folder) {
  folder_ = folder.empty() ? std::string(".") : folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
  path_ = folder_ + "/" + kFileName;
  entries_.clear();
  makeFolders(folder_);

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
    problem = "is corrupt";
  } else {
    problem = std::string("cannot be read (") + std::strerror(error) + ")";
  }
  std::string aside = keepAside(path_);
  log("settings: store %s %s; using defaults, %s%s", path_.c_str(), problem.c_str(),
      aside.empty() ? "and it could not be moved aside" : "the old file is kept as ",
      aside.c_str());
}

void Settings::close() {
  folder_.clear();
  path_.clear();
  entries_.clear();
  warnedInMemory_ = false;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto found = entries_.find(key);
  if (found == entries_.end()) return fallback;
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
  return write();
}

bool Settings::write() {
  std::string temporary = path_ + ".tmp";
  std::string data = settings_file::serialize(entries_);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  // A temporary file left by an earlier crash keeps its old mode; make sure of owner-only.
  ok = ok && ::fchmod(fd, 0600) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    log("settings: could not write %s (%s)", path_.c_str(), std::strerror(error));
    return false;
  }
  // The rename itself is durable only once the folder's entry is on disk.
  if (!syncFolder(folder_)) {
    log("settings: could not flush folder %s (%s)", folder_.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace engine
