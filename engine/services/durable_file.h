// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a durable write did: empty `failed` on success, otherwise the step that failed
// ("could not rename ... to ...") and its errno.
struct DurableWrite {
  std::string failed;
  int error = 0;
  bool ok() const { return failed.empty(); }
};

// Writes `data` to `path` so that a crash at any moment leaves the old file or the new one:
// a temporary file of a fresh name ("<folder>/<temporaryPrefix>" and six random characters)
// is written, made owner-only (0600), flushed to disk and renamed over `path` (which lies in
// `folder`), then the folder is flushed. A failed write leaves no temporary file behind.
DurableWrite writeFileDurably(const std::string& folder, const std::string& temporaryPrefix,
                              const std::string& path, std::string_view data);

// Removes the temporary files of `temporaryPrefix` that a process killed in the middle of a
// write left in `folder`.
void removeStaleTemporaries(const std::string& folder, const std::string& temporaryPrefix);

}  // namespace engine
