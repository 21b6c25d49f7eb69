// SPDX-License-Identifier: MIT
#include "engine/services/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// Resolves content names to full paths over an ordered list of folders and reads the files found.
// A read first asks the table of remembered names, walks the folders on a miss, then opens the
// file and checks type and size on the open descriptor. The table has its own mutex, so lookups
// can run on several threads, while the folder lists have none and must be set up before other
// threads look names up. Changing the root or adding a folder empties the table.
constexpr uint64_t kUnlimited = std::numeric_limits<uint64_t>::max();

// An empty folder stays empty, so that names joined to it are relative to the working directory; a
// slash added here would make them start at the file system's root.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Plain reads rather than a stream: a stream throws when the kernel reports a read error (a
// directory, a failing disk), and the caller has nothing to do with an exception.
FileUtils::ReadStatus readOpened(int fd, uint64_t maxBytes, std::vector<uint8_t>& out,
                                 uint64_t& size) {
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file read below
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return FileUtils::ReadStatus::Missing;
  size = uint64_t(info.st_size);
  if (size > maxBytes) return FileUtils::ReadStatus::TooLarge;
  out.resize(size_t(size));
  size_t done = 0;
  for (;;) {
    // An empty file comes straight here with both at 0 and needs just the probe read.
    if (done == out.size()) {
      // One more byte tells a file that grew since fstat from one that ends here.
      uint8_t extra;
      ssize_t more = ::read(fd, &extra, 1);
      if (more < 0 && errno == EINTR) continue;
      if (more == 0) return FileUtils::ReadStatus::Ok;
      return more > 0 ? FileUtils::ReadStatus::TooLarge : FileUtils::ReadStatus::Failed;
    }
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileUtils::ReadStatus::Failed;
    if (n == 0) {  // shrank since fstat
      out.resize(done);
      return FileUtils::ReadStatus::Ok;
    }
    done += size_t(n);
  }
}

}  // namespace

// Each lookup through the search paths costs a stat a folder, and a screen looks up hundreds
// of names as it is built.
struct FileUtils::FoundPaths {
  // Guards `byName`. Living behind a shared pointer, the mutex does not stop a FileUtils from
  // being assigned, which resetInstance relies on.
  std::mutex mutex;
  std::unordered_map<std::string, std::string> byName;
};

FileUtils::FileUtils() : found_(std::make_shared<FoundPaths>()) {}

bool FileUtils::forget(const std::string& name) const {
  std::lock_guard lock(found_->mutex);
  return found_->byName.erase(name) > 0;
}

FileUtils::ReadResult FileUtils::readFile(const std::string& name, uint64_t maxBytes) const {
  ReadResult result;
  result.path = fullPathForFilename(name);
  if (result.path.empty()) return result;
  // O_NONBLOCK keeps the open from hanging if a pipe has taken the file's place since the lookup;
  // readOpened then turns it away as not regular.
  int fd = ::open(result.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT && forget(name)) {
    // Found before and gone since: look again.
    result.path = fullPathForFilename(name);
    if (result.path.empty()) return result;
    fd = ::open(result.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) {
    result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    return result;
  }
  result.status = readOpened(fd, maxBytes, result.bytes, result.size);
  ::close(fd);
  // Drops a partly read body, but leaves the path and size for the caller's message.
  if (result.status != ReadStatus::Ok) result.bytes.clear();
  return result;
}

FileUtils& FileUtils::instance() {
  static FileUtils shared;
  return shared;
}

void FileUtils::resetInstance() {
  // Assigns over the one object, so references from instance() stay valid; the table is replaced
  // by a fresh one.
  instance() = FileUtils();
}

void FileUtils::setContentRoot(const std::string& folder) {
  contentRoot_ = withSlash(folder);
  std::lock_guard lock(found_->mutex);
  found_->byName.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
  std::string folder = withSlash(path);
  // Compared after the slash is added, so "ui" and "ui/" count as the same folder.
  if (std::find(addedPaths_.begin(), addedPaths_.end(), folder) == addedPaths_.end()) {
    addedPaths_.push_back(folder);
    std::lock_guard lock(found_->mutex);
    found_->byName.clear();
  }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::vector<std::string> paths{contentRoot_};
  for (const auto& added : addedPaths_) {
    // With the root "/game/", "ui/" becomes "/game/ui/" while "/mods/" stays as it is. Joined at
    // each call, so a root set later also applies to folders added earlier.
    paths.push_back(!added.empty() && added.front() == '/' ? added : contentRoot_ + added);
  }
  return paths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return {};
  {
    std::lock_guard lock(found_->mutex);
    auto found = found_->byName.find(name);
    if (found != found_->byName.end()) return found->second;
  }
  // The lock is not held during the disk checks, so two threads may search for the same name at
  // once; emplace then keeps the first answer.
  std::string path;
  if (name.front() == '/') {
    if (isRegularFile(name)) path = name;
  } else {
    for (const auto& folder : getSearchPaths()) {
      std::string candidate = folder + name;
      if (isRegularFile(candidate)) {
        path = std::move(candidate);
        break;
      }
    }
  }
  // Misses are not remembered, so a file that appears later is still found.
  if (!path.empty()) {
    std::lock_guard lock(found_->mutex);
    found_->byName.emplace(name, path);
  }
  return path;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
  return readFile(name, kUnlimited).bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
  std::vector<uint8_t> bytes = getDataFromFile(name);
  return std::string(bytes.begin(), bytes.end());
}

void FileUtils::setWritablePath(const std::string& folder) {
  writablePath_ = withSlash(folder);
}

}  // namespace engine
