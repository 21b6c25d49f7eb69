// SPDX-License-Identifier: MIT
#include "host/install_layout.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Checks how the content folder, the fixture server and the fixture folder follow from the folder
// the program runs in: the build's host folder leads to the build's own places, any other to share
// and libexec beside it, so /opt/moved/bin gives /opt/moved/share/encore/content.
TEST(InstallLayoutTest, ABuiltProgramUsesTheBuildAndAnInstalledOneThePlacesBesideIt) {
  const InstallLayout built = findInstallLayout(ENCORE_BINARY_DIR "/host", "", "");
  EXPECT_EQ(built.contentDir, ENCORE_CONTENT_DIR);
  EXPECT_EQ(built.fixtureServer, ENCORE_BINARY_DIR "/host/encore-promo-server");
  EXPECT_EQ(built.fixtureDir, "");

  // Wherever the install was moved to.
  const InstallLayout installed = findInstallLayout("/opt/moved/bin", "", "");
  EXPECT_EQ(installed.contentDir, "/opt/moved/share/encore/content");
  EXPECT_EQ(installed.fixtureServer, "/opt/moved/libexec/encore/encore-promo-server");
  EXPECT_EQ(installed.fixtureDir, "/opt/moved/share/encore/promo-fixtures");
}

TEST(InstallLayoutTest, TheFlagWinsOverTheEnvironmentWhichWinsOverTheDefault) {
  EXPECT_EQ(findInstallLayout("/opt/bin", "/flag", "/env").contentDir, "/flag");
  EXPECT_EQ(findInstallLayout("/opt/bin", "", "/env").contentDir, "/env");
  // The environment also wins over the content folder a built program would otherwise use.
  EXPECT_EQ(findInstallLayout(ENCORE_BINARY_DIR "/host", "", "/env").contentDir, "/env");
}

}  // namespace
}  // namespace host
