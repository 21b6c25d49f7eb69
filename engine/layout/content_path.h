// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace engine::layout {

// The path of a picture or particle file a layout names, through the search paths; empty, after
// one log line naming it, when there is none. Only regular files are found, so a layout cannot
// point the game at a device or a pipe.
std::string contentPath(const std::string& file);

}  // namespace engine::layout
