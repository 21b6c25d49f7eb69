// SPDX-License-Identifier: MIT
#include "engine/services/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Replaces a file by way of a temporary one: created, restricted, written, flushed, closed,
// renamed, and then its folder flushed. The first step that fails names itself in the result and
// the later steps up to the rename are skipped. The flush has to come before the rename, or a
// crash could leave the final name on incomplete data. A separate sweep recognises leftover
// temporaries by prefix and length.
bool writeAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the 6
    // from offset 4.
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

}  // namespace

DurableWrite writeFileDurably(const std::string& folder, const std::string& temporaryPrefix,
                              const std::string& path, std::string_view data) {
  // A fresh name for every write: nothing left at a fixed name (a folder, a file of someone
  // else) can block saving.
  std::string temporary = folder + "/" + temporaryPrefix + "XXXXXX";
  // Replaces the six X's in place, so `temporary` holds the real name from here on.
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return {"could not create a temporary file in " + folder, errno};
  DurableWrite result;
  if (::fchmod(fd, 0600) != 0) {
    result.failed = "could not make " + temporary + " owner-only";
  } else if (!writeAll(fd, data)) {
    result.failed = "could not write " + temporary;
  } else if (::fsync(fd) != 0) {
    result.failed = "could not flush " + temporary + " to disk";
  }
  // Saved before close can change errno. After success the value is stale, but the final return
  // drops it.
  result.error = errno;
  if (::close(fd) != 0 && result.ok()) {
    result = {"could not close " + temporary, errno};
  }
  if (result.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    result = {"could not rename " + temporary + " to " + path, errno};
  }
  if (!result.ok()) {
    ::unlink(temporary.c_str());
    return result;
  }
  // The rename itself is durable only once the folder's entry is on disk.
  if (!syncFolder(folder)) return {"could not flush folder " + folder, errno};
  return {};
}

void removeStaleTemporaries(const std::string& folder, const std::string& temporaryPrefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // With the prefix "save." a match has 11 characters, so "save.json" stays. A running write's
    // temporary matches too, so sweep before writes with this prefix begin.
    if (name.compare(0, temporaryPrefix.size(), temporaryPrefix) == 0 &&
        name.size() == temporaryPrefix.size() + 6) {
      ::unlink((folder + "/" + name).c_str());
    }
  }
  ::closedir(dir);
}

}  // namespace engine
