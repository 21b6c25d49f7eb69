// SPDX-License-Identifier: MIT
#include "host/install_layout.h"

#include <cstdlib>
#include <filesystem>

namespace host {

// Chooses the content folder and the fixture server's paths from where the program sits. A program
// in the build folder gets the build's fixed content path, any other gets paths relative to
// itself, and an override then replaces the content folder alone. The one-argument form finds the
// program's folder and the variable, then calls this one.
InstallLayout findInstallLayout(const std::string& programDir, const std::string& contentFlag,
                                const std::string& contentEnv) {
  namespace fs = std::filesystem;
  // With an error code the comparison does not throw; a folder that cannot be compared counts as
  // an install.
  std::error_code failed;
  const bool inBuild = fs::equivalent(programDir, ENCORE_BUILD_HOST_DIR, failed);
  const fs::path self(programDir);
  InstallLayout layout;
  if (inBuild) {
    layout.contentDir = ENCORE_BUILD_CONTENT_DIR;
    layout.fixtureServer = (self / "encore-promo-server").string();
  } else {
    layout.contentDir = (self / ENCORE_RELATIVE_CONTENT_DIR).lexically_normal().string();
    layout.fixtureServer =
        (self / ENCORE_RELATIVE_LIBEXEC_DIR / "encore-promo-server").lexically_normal().string();
    layout.fixtureDir = (self / ENCORE_RELATIVE_FIXTURE_DIR).lexically_normal().string();
  }
  if (!contentFlag.empty()) {
    layout.contentDir = contentFlag;
  } else if (!contentEnv.empty()) {
    layout.contentDir = contentEnv;
  }
  return layout;
}

InstallLayout findInstallLayout(const std::string& contentFlag) {
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  const char* env = std::getenv("ENCORE_CONTENT_DIR");
  // An unset variable comes back as null, which must not reach a std::string.
  return findInstallLayout(failed ? std::string(".") : self.parent_path().string(), contentFlag,
                           env ? env : "");
}

}  // namespace host
