// SPDX-License-Identifier: MIT
#include "host/web_link.h"

#include <cstdio>

namespace {

// Both functions below use this limit: isWebLink() refuses a longer link, and printableLink() cuts
// it there.
constexpr size_t kLongest = 2048;

// Only `text` is folded to lower case, so `prefix` must be given in lower case. The folding covers
// ASCII alone and does not depend on the locale.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The parameter is unsigned so that bytes from 0x80 up compare as large values and are refused,
// not as negative ones.
bool allowedByte(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return false;
    default:
      return true;
  }
}

}  // namespace

bool isWebLink(std::string_view link) {
  if (link.size() > kLongest) return false;
  size_t start = 0;
  if (startsWithNoCase(link, "https://")) {
    start = 8;
  } else if (startsWithNoCase(link, "http://")) {
    start = 7;
  } else {
    return false;
  }
  for (unsigned char c : link) {
    if (!allowedByte(c)) return false;
  }
  const size_t end = link.find_first_of("/?#", start);
  const std::string_view host =
      link.substr(start, end == std::string_view::npos ? link.npos : end - start);
  return !host.empty() && host.find('@') == std::string_view::npos && host[0] != '.' &&
         host[0] != ':';
}

std::string printableLink(std::string_view link) {
  std::string text;
  for (unsigned char c : link.substr(0, kLongest)) {
    // The percent sign is escaped as well, so a `%XX` in the result always stands for one byte of
    // the link: `%41` comes out as `%2541`.
    if (c > 0x20 && c < 0x7f && c != '%') {
      text += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminator; an unsigned byte never needs
      // more digits.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      text += escaped;
    }
  }
  if (link.size() > kLongest) text += "...";
  return text;
}
