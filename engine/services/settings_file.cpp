// SPDX-License-Identifier: MIT
#include "engine/services/settings_file.h"

#include <charconv>

namespace engine::settings_file {
namespace {

// Turns the settings map into its text form and back, with one writer and two readers. Both
// readers cut the text at line feeds and pass what follows the header to the same line reader, so
// they agree on what a sound entry is. The strict reader gives up at the first fault, while the
// recovering one counts the fault and goes on. Nothing here touches the disk or keeps state
// between calls.
constexpr std::string_view kHeader = "encore-settings 1";
constexpr char kHex[] = "0123456789ABCDEF";

// Shared by writer and reader, so both agree on which bytes are escaped. Space and line feed fall
// below 0x21, which keeps the separators out of keys and texts.
bool needsEscape(unsigned char c) {
  return c < 0x21 || c == 0x7f || c == '%';
}

void appendEscaped(std::string& out, std::string_view text) {
  // The bytes are taken as unsigned because the shift below indexes kHex: a negative char would
  // index outside it. A space (0x20) becomes "%20".
  for (unsigned char c : text) {
    if (needsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Lower-case digits give -1, so "%2f" is refused.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only the exact form serialize writes is accepted, so every file has one reading.
std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '%') {
      if (needsEscape(c)) return std::nullopt;
      out += static_cast<char>(c);
      continue;
    }
    // Both digits must exist: "%2" has size 2 and fails at i = 0, while "%20" has size 3 and
    // passes.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexDigit(text[i + 1]);
    int low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    auto decoded = static_cast<unsigned char>(high * 16 + low);
    // An escape that was not needed is refused: "%41" would be a second spelling of "A".
    if (!needsEscape(decoded)) return std::nullopt;
    out += static_cast<char>(decoded);
    i += 2;
  }
  return out;
}

std::optional<int64_t> parseDecimal(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  if (text.size() > 1 && (text[0] == '0' || (text[0] == '-' && text[1] == '0'))) {
    return std::nullopt;  // no leading zeros, no "-0"
  }
  int64_t value = 0;
  // from_chars stops at the first character that is no digit, so "12x" is caught by the end check;
  // a number too large for 64 bits comes back as an error.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Splits off the text up to the next space; false when there is no space.
bool takeField(std::string_view& rest, std::string_view& field) {
  // Two spaces in a row yield an empty field. When there is no space, both arguments stay as they
  // were.
  size_t space = rest.find(' ');
  if (space == std::string_view::npos) return false;
  field = rest.substr(0, space);
  rest.remove_prefix(space + 1);
  return true;
}

enum class LineKind { Entry, End, Bad };

// One line after the header: an entry (key and value set), the end line (count set), or bad.
LineKind readLine(std::string_view line, std::string& key, Value& value, int64_t& count) {
  std::string_view rest = line;
  std::string_view type, rawKey;
  if (!takeField(rest, type)) return LineKind::Bad;
  if (type == "end") {
    auto number = parseDecimal(rest, 0, INT64_MAX);
    if (!number) return LineKind::Bad;
    count = *number;
    return LineKind::End;
  }
  if (!takeField(rest, rawKey) || rawKey.empty()) return LineKind::Bad;
  auto unescapedKey = unescape(rawKey);
  if (!unescapedKey) return LineKind::Bad;
  if (type == "b") {
    if (rest != "0" && rest != "1") return LineKind::Bad;
    value = rest == "1";
  } else if (type == "i") {
    auto number = parseDecimal(rest, INT32_MIN, INT32_MAX);
    if (!number) return LineKind::Bad;
    value = static_cast<int32_t>(*number);
  } else if (type == "s") {
    // The rest may be empty, which is an empty text. A further raw space fails in unescape.
    auto text = unescape(rest);
    if (!text) return LineKind::Bad;
    value = std::move(*text);
  } else {
    return LineKind::Bad;
  }
  key = std::move(*unescapedKey);
  return LineKind::Entry;
}

}  // namespace

std::string serialize(const Entries& entries) {
  std::string out(kHeader);
  out += '\n';
  // The map iterates in key order, so equal entries give identical bytes.
  for (const auto& [key, value] : entries) {
    if (const bool* flag = std::get_if<bool>(&value)) {
      out += "b ";
      appendEscaped(out, key);
      out += *flag ? " 1\n" : " 0\n";
    } else if (const int32_t* number = std::get_if<int32_t>(&value)) {
      out += "i ";
      appendEscaped(out, key);
      out += ' ';
      out += std::to_string(*number);
      out += '\n';
    } else {
      out += "s ";
      appendEscaped(out, key);
      out += ' ';
      appendEscaped(out, std::get<std::string>(value));
      out += '\n';
    }
  }
  out += "end ";
  out += std::to_string(entries.size());
  out += '\n';
  return out;
}

std::optional<Entries> parse(std::string_view text) {
  Entries entries;
  bool headerSeen = false;
  while (!text.empty()) {
    size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;  // cut short
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);

    if (!headerSeen) {
      if (line != kHeader) return std::nullopt;
      headerSeen = true;
      continue;
    }
    std::string key;
    Value value;
    int64_t count = 0;
    switch (readLine(line, key, value, count)) {
      case LineKind::Bad:
        return std::nullopt;
      case LineKind::End:
        // The end line must also be the last: text after it fails even when the count matches.
        if (static_cast<uint64_t>(count) != entries.size() || !text.empty()) return std::nullopt;
        return entries;
      case LineKind::Entry:
        if (!entries.emplace(std::move(key), std::move(value)).second) return std::nullopt;
        break;
    }
  }
  return std::nullopt;  // no "end" line
}

Recovered recover(std::string_view text) {
  Recovered result;
  bool first = true;
  while (!text.empty()) {
    size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      // The tail is not read even if it looks sound: "i coin 4" may be what is left of "i coin
      // 42".
      ++result.droppedLines;
      break;
    }
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    // Only the very first line may be the header. If it is something else, it is tried as an
    // entry; a header further down counts as dropped.
    if (first && line == kHeader) {
      first = false;
      continue;
    }
    first = false;
    std::string key;
    Value value;
    int64_t count = 0;
    LineKind kind = readLine(line, key, value, count);
    // The count is not compared, since dropped lines would make it differ, and entries after the
    // end line are still read.
    if (kind == LineKind::End) continue;
    if (kind == LineKind::Bad || !result.entries.emplace(std::move(key), std::move(value)).second) {
      ++result.droppedLines;
    }
  }
  return result;
}

}  // namespace engine::settings_file
