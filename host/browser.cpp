// SPDX-License-Identifier: MIT
#include <SDL.h>

#include "engine/base/log.h"
#include "host/web_link.h"

// A link isWebLink rejects returns false without a log line; only a failing SDL_OpenURL is logged.
bool openInBrowser(const std::string& link) {
  if (!isWebLink(link)) return false;
  if (SDL_OpenURL(link.c_str()) == 0) return true;
  engine::log("shell: the browser did not open %s: %s", link.c_str(), SDL_GetError());
  return false;
}
