// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The list of every file of a content tree and its size, which the content pipeline writes as
// "content.index" at the tree's root: a first line "encore-content 1", then one line a file,
// "<size in bytes> <path below the root>". A host checks a tree with it before anything loads,
// so a missing or half-copied tree is one clear message and not a blank game.
class ContentIndex {
 public:
  static constexpr const char* kFileName = "content.index";
  // Index files larger than this are not read (a tree has about a thousand files).
  static constexpr uint64_t kMaxBytes = 4u << 20;

  struct Entry {
    uint64_t size = 0;
    std::string path;
  };

  // Reads index text; nothing (with the reason in `error`) when a line is malformed or a path
  // leaves the tree (absolute, empty, "." or ".." parts).
  static std::optional<ContentIndex> parse(std::string_view text, std::string* error);

  // Checks the tree at `root`: an empty answer when every listed file is there with its size,
  // else one sentence saying what is wrong.
  static std::string check(const std::string& root);

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
