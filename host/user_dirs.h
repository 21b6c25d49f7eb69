// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace host {

// The folder `key` (such as "XDG_PICTURES_DIR") names in the text of a user-dirs.dirs file.
// Lines read `KEY="$HOME/Folder"` or `KEY="/absolute/folder"`, with backslash escapes, as
// xdg-user-dirs-update writes them; the last line for the key counts. Empty when no good line
// names it; a line for the key that is not of that form is skipped and described in `problem`.
std::string userDirFromText(std::string_view text, std::string_view key, const std::string& home,
                            std::string* problem = nullptr);

// The user's pictures folder: $XDG_PICTURES_DIR when it is set, else what
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs) names, else ~/Pictures, else
// "Pictures" in the working folder without a home.
std::string picturesFolder();

}  // namespace host
