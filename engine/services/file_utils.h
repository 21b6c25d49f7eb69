// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Finds content files by name through an ordered list of search paths and reads them.
// The default search path is the content root the host (or a test) sets; paths added with
// addSearchPath come after it. The search paths are set on the main thread; lookups and reads
// may run on any thread. A name once found is remembered: the content tree does not change
// while the game runs (a remembered file that has gone is looked up again when read).
class FileUtils {
 public:
  FileUtils();
  static FileUtils& instance();
  // Tests: forget the content root, the added search paths and the writable path.
  static void resetInstance();

  // The folder every relative search path is resolved against; also the first search path.
  void setContentRoot(const std::string& folder);
  const std::string& getContentRoot() const { return contentRoot_; }

  // Appends a search path after the defaults and the paths added before; a relative path is
  // taken below the content root. Adding a path twice keeps the first position.
  void addSearchPath(const std::string& path);
  // Every search path in lookup order, as absolute (or root-relative) folders.
  std::vector<std::string> getSearchPaths() const;

  // The path of the first existing regular file `name` names in the search paths (an absolute
  // name is taken as it is); empty when there is none.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

  // The whole file as bytes; empty when it cannot be found or read (callers log).
  std::vector<uint8_t> getDataFromFile(const std::string& name) const;
  std::string getStringFromFile(const std::string& name) const;

  // Why readFile gave nothing.
  enum class ReadStatus { Ok, Missing, TooLarge, Failed };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::vector<uint8_t> bytes;
    // The file found (empty when none was) and its size in bytes.
    std::string path;
    uint64_t size = 0;
  };
  // Reads the regular file `name` names (as fullPathForFilename finds it) when it holds at most
  // `maxBytes`; a larger file is not read at all. Never throws; a file that changes type or
  // grows while it is read fails rather than being read past the limit.
  ReadResult readFile(const std::string& name, uint64_t maxBytes) const;

  // The folder where the game may write (set by the host); ends with '/' when not empty.
  void setWritablePath(const std::string& folder);
  const std::string& getWritablePath() const { return writablePath_; }

 private:
  struct FoundPaths;
  // Forgets what `name` was found as; false when it was not remembered.
  bool forget(const std::string& name) const;

  std::shared_ptr<FoundPaths> found_;
  std::string contentRoot_;
  std::vector<std::string> addedPaths_;
  std::string writablePath_;
};

}  // namespace engine
