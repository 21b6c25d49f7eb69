// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::settings_file {

// The text form of the settings store, one entry a line, UTF-8:
//
//   encore-settings 1
//   b yinsi_agree 1
//   i coin 42
//   s player%20name Ann%25
//   end 3
//
// The first line names the format and its version. Each entry is a type letter (b: boolean
// written 0 or 1, i: 32-bit signed decimal integer, s: text), the key and the value, separated
// by single spaces. Keys and text values escape every byte below 0x21, 0x7f and '%' as %XX
// (two upper-case hex digits); other bytes, UTF-8 included, stand as they are. Keys are not
// empty and appear once. The last line "end N" repeats the number of entries, so a file cut
// short is recognised; every line, the last too, ends with a line feed. Anything else makes
// the file corrupt for parse; recover still reads the lines that are sound.

using Value = std::variant<bool, int32_t, std::string>;
using Entries = std::map<std::string, Value>;

std::string serialize(const Entries& entries);
// The entries of a well-formed file; nothing when the text is not one.
std::optional<Entries> parse(std::string_view text);

// What could still be read of a damaged file.
struct Recovered {
  Entries entries;
  // Lines that did not read as the header, an entry or the end line (a last line without its
  // line feed counts too: it may have been cut short), and entries whose key came before.
  size_t droppedLines = 0;
};
// Reads every entry line that is well-formed on its own, so one damaged line does not lose
// the others; the first entry of a key wins. For a well-formed file it gives what parse gives.
Recovered recover(std::string_view text);

}  // namespace engine::settings_file
