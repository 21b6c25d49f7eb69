// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Whether `link` may go to the desktop's browser: an http or https address with a host, at
// most 2048 bytes of printable ASCII, no user part before the host (so a link cannot dress one
// site up as another) and none of the characters browsers and launchers treat specially.
// Everything else (market:, intent:, file:, javascript:, a bare name) is refused.
bool isWebLink(std::string_view link);

// `link` with every byte outside printable ASCII written as %XX, for one safe log line.
std::string printableLink(std::string_view link);

// Hands a checked web link to the desktop's browser (SDL_OpenURL); false when that failed.
bool openInBrowser(const std::string& link);
