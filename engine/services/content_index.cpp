// SPDX-License-Identifier: MIT
#include "engine/services/content_index.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Turns the text of a content list into entries of size and path, and holds a folder on disk
// against them. The check makes sure of the folder, then of the list's presence and size, reads it
// whole and hands it to the parser, so entries are compared with the disk only after every line
// has passed. Parsing stops at the first bad line, while the comparison runs through all entries,
// counting the wrong ones and keeping the first for the message.
constexpr std::string_view kHeader = "encore-content 1";

// A path below the root: relative, of plain non-empty parts.
bool staysInside(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return false;
  for (;;) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // An empty part covers an empty path, a leading slash ("/a"), a doubled one ("a//b") and a
    // trailing one ("a/").
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

std::optional<ContentIndex> ContentIndex::parse(std::string_view text, std::string* error) {
  auto fail = [error](size_t line, const char* why) -> std::optional<ContentIndex> {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  ContentIndex index;
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Each line, the last too, must end in a newline; that is how a list cut short in mid-line is
    // told from a whole one.
    if (end == std::string_view::npos) return fail(lineNumber + 1, "the last line is cut off");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (++lineNumber == 1) {
      if (line != kHeader) return fail(1, "not an Encore content index");
      continue;
    }
    Entry entry;
    const char* first = line.data();
    const char* last = line.data() + line.size();
    auto [rest, ec] = std::from_chars(first, last, entry.size);
    // For "120 ui/a.png" the number stops at the space and the path starts one past it. The test
    // for `last` must precede the read of `*rest`, since "120" alone leaves nothing to read.
    if (ec != std::errc() || rest == first || rest == last || *rest != ' ')
      return fail(lineNumber, "no size before the path");
    const std::string_view path(rest + 1, size_t(last - rest - 1));
    if (!staysInside(path)) return fail(lineNumber, "the path leaves the tree");
    entry.path = std::string(path);
    index.entries_.push_back(std::move(entry));
  }
  if (lineNumber == 0) return fail(1, "empty");
  return index;
}

std::string ContentIndex::check(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code failed;
  if (!fs::is_directory(root, failed)) return "there is no content folder at " + root;
  const fs::path indexPath = fs::path(root) / kFileName;
  const auto indexSize = fs::file_size(indexPath, failed);
  if (failed) return root + " is not an Encore content folder (it has no " + kFileName + ")";
  if (indexSize > kMaxBytes) return "the content index " + indexPath.string() + " is too large";
  std::ifstream in(indexPath, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto index = parse(text, &error);
  // Tested before the parse result: a file that did not open yields empty text, which would
  // otherwise be reported as damage.
  if (!in.good() && !in.eof()) return "cannot read the content index " + indexPath.string();
  if (!index) return "the content index " + indexPath.string() + " is damaged (" + error + ")";

  size_t wrong = 0;
  std::string firstWrong;
  for (const Entry& entry : index->entries()) {
    const fs::path file = fs::path(root) / entry.path;
    const bool fine =
        fs::is_regular_file(file, failed) && fs::file_size(file, failed) == entry.size;
    // On an error file_size returns the largest value of its type, which a listed size could
    // equal; `failed` rules that match out.
    if (fine && !failed) continue;
    if (wrong++ == 0) firstWrong = entry.path;
  }
  if (wrong == 0) return {};
  return "the content folder " + root + " is incomplete: " + std::to_string(wrong) + " of " +
         std::to_string(index->entries().size()) + " files are missing or damaged (the first is " +
         firstWrong + ")";
}

}  // namespace engine
