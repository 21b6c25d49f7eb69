// SPDX-License-Identifier: MIT
#include "host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace host {
namespace {

// Feeds parseOptions lists of command-line words and checks the options that come back or, where
// it returns nothing, that a mistake is refused. Flags take their values from the words that
// follow them, and flags left out leave a default or an unset optional. The default data folder
// and the version text, which do not come from the command line, are checked here too.
TEST(OptionsTest, ReadsEveryFlag) {
  std::string error;
  auto options =
      parseOptions({"--headless", "--fixed-step", "--size", "480x800", "--safe-top", "44",
                    "--screenshot-at", "1", "a.png", "--screenshot-at", "2.5", "b.png",
                    "--quit-after", "3", "--draw-every", "4", "--draw-pictures-only"},
                   error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_TRUE(options->fixedStep);
  EXPECT_EQ(options->width, 480);
  EXPECT_EQ(options->height, 800);
  EXPECT_EQ(options->safeTop, 44);
  ASSERT_EQ(options->screenshots.size(), 2u);
  EXPECT_EQ(options->screenshots[1].at, 2.5);
  EXPECT_EQ(options->screenshots[1].path, "b.png");
  EXPECT_EQ(options->quitAfter, 3.0);
  EXPECT_EQ(options->drawEvery, 4);
  EXPECT_TRUE(options->drawPicturesOnly);
  EXPECT_FALSE(options->help);
}

TEST(OptionsTest, ReadsTheDataFolderAndTheScript) {
  std::string error;
  auto options = parseOptions({"--data-dir", "/tmp/d", "--script", "s.txt"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dataDir, "/tmp/d");
  EXPECT_EQ(options->script, "s.txt");
  // A flag at the end of the line has no value to take. An empty value is refused as well, even
  // though the word is there.
  EXPECT_FALSE(parseOptions({"--script"}, error));
  EXPECT_FALSE(parseOptions({"--data-dir", ""}, error));
}

TEST(OptionsTest, ReadsTheContentFolderTheVersionAndTheShortHelp) {
  std::string error;
  // Neither --version nor -h ends the parsing: both are only recorded, and the flag after
  // --version is still read.
  auto options = parseOptions({"--content-dir", "/c", "--version", "-h"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->contentDir, "/c");
  EXPECT_TRUE(options->version);
  EXPECT_TRUE(options->help);
  EXPECT_FALSE(parseOptions({"--content-dir", ""}, error));
  // The literals are joined at compile time, so the version macro must expand to a string literal.
  EXPECT_EQ(versionText(), "encore " ENCORE_VERSION_FOR_TESTS "\n");
}

TEST(OptionsTest, ThePromotionServerMustBeAnHttpAddress) {
  std::string error;
  auto options = parseOptions({"--promo-url", "https://promo.example/"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->promoUrl, "https://promo.example/");
  // The result is used without a check, which relies on an empty command line being accepted.
  EXPECT_TRUE(parseOptions({}, error)->promoUrl.empty());
  EXPECT_FALSE(parseOptions({"--promo-url", "file:///etc/passwd"}, error));
  EXPECT_FALSE(parseOptions({"--promo-url", ""}, error));
}

TEST(OptionsTest, InstalledAppsAreACommaSeparatedListThatMayBeEmpty) {
  std::string error;
  // Without the flag the list is unset, which differs from the flag with an empty value: that
  // gives a list that is set and has nothing in it.
  EXPECT_FALSE(parseOptions({}, error)->installedApps);
  // A trailing comma adds no empty name: "com.a," is one package.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"com.a,com.b", {"com.a", "com.b"}}, {"com.a,", {"com.a"}}, {"", {}}};
  for (const auto& [list, packages] : cases) {
    auto options = parseOptions({"--installed-apps", list}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->installedApps, packages) << list;
  }
}

TEST(OptionsTest, TheDefaultDataFolderIsInTheXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied before the first setenv, which may leave the pointer from getenv dangling.
  const std::string restore = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(defaultDataDir(), "/data/home/encore");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_NE(defaultDataDir(), "relative/encore");
  // The choice rests on whether the variable existed, not on its text, so one that was set but
  // empty is put back as empty rather than removed. The checks above are EXPECTs, which do not
  // leave the test early, so this line is still reached when one fails.
  saved ? setenv("XDG_DATA_HOME", restore.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

TEST(OptionsTest, DefaultsArePortrait720x1280InAWindow) {
  std::string error;
  auto options = parseOptions({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->width, 720);
  EXPECT_EQ(options->height, 1280);
  EXPECT_FALSE(options->headless);
  EXPECT_FALSE(options->quitAfter);
}

TEST(OptionsTest, ShownLayoutsArePlacedLikeTheGamesScreensUnlessToldOtherwise) {
  std::string error;
  // --align and --scale apply to the --show-layout before them: center-bottom goes to kaichang.csb
  // alone and full-x to ditu_bg.csb alone, and neither carries over to the next layout.
  auto options =
      parseOptions({"--show-layout", "kaichang_bg.csb", "--show-layout", "kaichang.csb", "--align",
                    "center-bottom", "--show-layout", "ditu_bg.csb", "--scale", "full-x",
                    "--show-layout", "yinsizhengcekuang/yinsizhengcekuang_shu_bj.csb"},
                   error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(options->layouts.size(), 4u);
  EXPECT_EQ(options->layouts[0].file, "kaichang_bg.csb");
  EXPECT_EQ(options->layouts[0].align, ALIGN_CENTER);
  // With no --scale the default depends on the file: kaichang_bg.csb is SCALE_BIG, kaichang.csb
  // SCALE_SMALL.
  EXPECT_EQ(options->layouts[0].scale, SCALE_BIG);
  EXPECT_EQ(options->layouts[1].align, ALIGN_CENTER_BOTTOM);
  EXPECT_EQ(options->layouts[1].scale, SCALE_SMALL);
  EXPECT_EQ(options->layouts[2].align, ALIGN_CENTER);
  EXPECT_EQ(options->layouts[2].scale, SCALE_FULL_X);
  EXPECT_EQ(options->layouts[3].scale, SCALE_BIG);
}

TEST(OptionsTest, MistakesAreRefusedWithAReason) {
  // Some of these read as numbers and are refused for their range: a zero width, a safe top of
  // 1280 that takes up the whole default height, a negative time, drawing every 0 frames.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--size"},
      {"--size", "720"},
      {"--size", "0x100"},
      {"--size", "720x1280x3"},
      {"--safe-top", "-1"},
      {"--safe-top", "1280"},
      {"--screenshot-at", "1"},
      {"--screenshot-at", "soon", "a.png"},
      {"--quit-after", "-2"},
      {"--quit-after", "nan"},
      {"--draw-every", "0"},
      {"--show-layout", ""},
      {"--align", "center"},  // no --show-layout before it
      {"--show-layout", "a.csb", "--align", "middle"},
      {"--show-layout", "a.csb", "--scale", "huge"},
  };
  for (const auto& arguments : cases) {
    // A fresh string for each case, so a reason left by an earlier one cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(parseOptions(arguments, error)) << arguments[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace host
