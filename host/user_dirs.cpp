// SPDX-License-Identifier: MIT
#include "host/user_dirs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/log.h"

namespace host {

namespace {

// A user-dirs.dirs file is a few hundred bytes; more is not one.
constexpr std::streamsize kMostFileBytes = 64 * 1024;

// The folder of one line's quoted value (the text after `KEY=`); nothing when it is not one.
std::optional<std::string> folderOf(std::string_view value, const std::string& home) {
  // The shortest good value is an opening and a closing quote, so a single byte is turned away
  // here along with unquoted text.
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string folder;
  size_t i = 1;
  bool closed = false;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    // A backslash makes the next byte literal, so `\"` adds a quote to the folder instead of
    // closing the value. A backslash that is the last byte is taken as itself, but the value then
    // has no closing quote and is refused below.
    if (c == '\\' && i + 1 < value.size()) {
      folder += value[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else if (c == '\0') {
      return std::nullopt;
    } else {
      folder += c;
    }
  }
  // Only blanks or a comment may follow the closing quote.
  if (!closed) return std::nullopt;
  // The loop stopped with `i` on the closing quote, so `rest` starts just after it.
  std::string_view rest = value.substr(i + 1);
  const size_t used = rest.find_first_not_of(" \t");
  if (used != std::string_view::npos && rest[used] != '#') return std::nullopt;
  // "$HOME" was written unescaped: an escaped one is a folder really named so.
  const std::string_view raw = value.substr(1);
  // The byte after `$HOME` must end the name: `"$HOMES/x"` does not match here and is then refused
  // below for not starting with a slash.
  if (raw.starts_with("$HOME") && (raw.size() == 5 || raw[5] == '/' || raw[5] == '"')) {
    if (home.empty()) return std::nullopt;
    // None of the five bytes of `$HOME` was an escape, so `folder` starts with the same five and
    // they can be cut off: with the home `/home/u`, `"$HOME/Art"` gives `/home/u/Art`.
    return home + folder.substr(5);
  }
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  return folder;
}

// HOME counts only when it is an absolute path. Unset, empty or relative, it gives an empty
// string, which the callers take as having no home.
std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? std::string(home) : std::string();
}

}  // namespace

// Walks the text line by line without copying it. Each good line replaces the folder found before,
// while a bad one leaves it alone, so a result and a `problem` can both come back; `problem` keeps
// the last bad line. Every line is counted, blank ones too, so the number matches what an editor
// shows.
std::string userDirFromText(std::string_view text, std::string_view key, const std::string& home,
                            std::string* problem) {
  std::string found;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    // The key must be followed directly by `=`, so a longer name that begins with the key does not
    // match. The size check comes first to keep the index within the line.
    if (!line.starts_with(key) || line.size() == key.size() || line[key.size()] != '=') continue;
    // In a file with CRLF line ends the carriage return would stand after the closing quote, where
    // folderOf() accepts only blanks or a comment.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::optional<std::string> folder = folderOf(line.substr(key.size() + 1), home)) {
      found = std::move(*folder);
    } else if (problem) {
      *problem = "line " + std::to_string(number) + " names no absolute or $HOME folder";
    }
  }
  return found;
}

std::string picturesFolder() {
  // The variable is returned as written, with no check that it is absolute, and the file is then
  // not read at all.
  if (const char* named = std::getenv("XDG_PICTURES_DIR"); named && *named) return named;
  const std::string home = homeFolder();
  std::filesystem::path config;
  // A relative XDG_CONFIG_HOME is passed over in favour of `~/.config`. Without a home either,
  // `config` stays empty and the file is not looked for.
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/') {
    config = configHome;
  } else if (!home.empty()) {
    config = std::filesystem::path(home) / ".config";
  }
  if (!config.empty()) {
    const std::filesystem::path file = config / "user-dirs.dirs";
    if (std::ifstream in(file, std::ios::binary); in) {
      std::string text(size_t(kMostFileBytes), '\0');
      // Reading a file shorter than the buffer puts the stream in a failed state, which is
      // expected: gcount() still tells how many bytes arrived, and the text is cut to them.
      in.read(text.data(), kMostFileBytes);
      text.resize(size_t(in.gcount()));
      std::string problem;
      std::string folder = userDirFromText(text, "XDG_PICTURES_DIR", home, &problem);
      if (!problem.empty()) {
        engine::log("shell: %s: XDG_PICTURES_DIR %s; skipped", file.c_str(), problem.c_str());
      }
      if (!folder.empty()) return folder;
    }
  }
  return home.empty() ? std::string("Pictures") : home + "/Pictures";
}

}  // namespace host
