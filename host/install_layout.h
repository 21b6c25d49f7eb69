// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace host {

// Where the files the game runs on are, for a program run from its build folder or from an
// install (which may have been moved: installed places are taken relative to the program).
struct InstallLayout {
  std::string contentDir;
  // The fixture promotion server program, and the folder of its answers (empty: its own default).
  std::string fixtureServer;
  std::string fixtureDir;
};

// `programDir` is the folder of the running program; `contentFlag` the --content-dir value and
// `contentEnv` $ENCORE_CONTENT_DIR (both may be empty): the flag wins, then the variable, then
// the build's tree for a program in the build folder, else the install's data folder.
InstallLayout findInstallLayout(const std::string& programDir, const std::string& contentFlag,
                                const std::string& contentEnv);
// The same for this process.
InstallLayout findInstallLayout(const std::string& contentFlag);

}  // namespace host
