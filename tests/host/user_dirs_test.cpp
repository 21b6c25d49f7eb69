// SPDX-License-Identifier: MIT
#include "host/user_dirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

// Checks how a folder is read from user-dirs text, and then which source wins when several could
// name the pictures folder. The table test hands text, key and home straight to userDirFromText,
// so it needs neither files nor environment. The second test drives picturesFolder through real
// files in a scratch home. It changes variables of the whole process, so it saves them first and
// puts them back at the end.
TEST(UserDirs, ReadsTheFolderAsXdgUserDirsWritesIt) {
  struct Case {
    const char* text;
    const char* folder;  // "" = none named
    // Independent of the folder: "/good" followed by an unquoted line yields both a folder and a
    // problem, while text without the key yields neither.
    bool problem;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/kid/Pictures", false},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       "/home/kid/Bilder", false},
      {"XDG_PICTURES_DIR=\"/srv/family photos\"", "/srv/family photos", false},
      {"  XDG_PICTURES_DIR=\"$HOME/Fotos\"   # indented, a comment after\r\n", "/home/kid/Fotos",
       false},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/kid", false},
      {"XDG_PICTURES_DIR=\"$HOME/Say \\\"cheese\\\"\"\n", "/home/kid/Say \"cheese\"", false},
      {"XDG_PICTURES_DIR=\"\\$HOME/x\"\n", "", true},  // a folder named "$HOME": not absolute
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", "", true},
      {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b", false},  // the last counts
      {"XDG_PICTURES_DIR=\"/good\"\nXDG_PICTURES_DIR=Pictures\n", "/good", true},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", "", true},  // relative
      {"XDG_PICTURES_DIR=\"/unclosed\n", "", true},
      {"XDG_PICTURES_DIR=\"/x\" trailing\n", "", true},
      {"XDG_PICTURES_DIR=\"\"\n", "", true},
      {"XDG_PICTURES_DIRS=\"/other\"\nXDG_PICTURES=\"/x\"\n", "", false},  // other keys
      {"#XDG_PICTURES_DIR=\"/commented\"\n", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // All rows share the same expectations below, so the trace is what tells which text failed.
    SCOPED_TRACE(c.text);
    std::string problem;
    EXPECT_EQ(userDirFromText(c.text, "XDG_PICTURES_DIR", "/home/kid", &problem), c.folder);
    // Only the presence of a message is compared, so its wording may change freely.
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
  // Without a home a $HOME folder names nothing.
  EXPECT_EQ(userDirFromText("XDG_PICTURES_DIR=\"$HOME/Pictures\"", "XDG_PICTURES_DIR", ""), "");
}

// The environment override first, then the user's config file, then ~/Pictures.
TEST(UserDirs, PicturesFolderComesFromTheUsersOwnSettings) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("encore-user-dirs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / ".config");
  struct Saved {
    const char* name;
    std::string value;
    // Tells a variable set to "" from one that was not set, which the value alone cannot.
    bool set;
  } saved[] = {
      {"HOME", "", false}, {"XDG_CONFIG_HOME", "", false}, {"XDG_PICTURES_DIR", "", false}};
  for (Saved& s : saved) {
    // The value is copied into a string because setenv below may invalidate the pointer from
    // getenv.
    if (const char* v = std::getenv(s.name)) s = {s.name, v, true};
  }
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(picturesFolder(), (home / "Pictures").string());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next lookup.
  std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(picturesFolder(), (home / "Bilder").string());
  std::filesystem::create_directories(home / "elsewhere");
  // The file under .config stays in place, so the next check shows that XDG_CONFIG_HOME takes its
  // place.
  std::ofstream(home / "elsewhere/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/photos\"\n";
  ::setenv("XDG_CONFIG_HOME", (home / "elsewhere").c_str(), 1);
  EXPECT_EQ(picturesFolder(), "/srv/photos");
  ::setenv("XDG_PICTURES_DIR", "/tmp/override", 1);
  EXPECT_EQ(picturesFolder(), "/tmp/override");
  for (const Saved& s : saved) {
    if (s.set) {
      ::setenv(s.name, s.value.c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace host
