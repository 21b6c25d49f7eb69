// SPDX-License-Identifier: MIT
#include "engine/services/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/support/temp_folder.h"

namespace engine {
namespace {

// Checks how file names are turned into paths and how the files behind them are read, using real
// files in a temporary folder. SetUp drops the shared instance, fills the folder and sets it as
// content root; TearDown drops the instance again, so search paths and remembered names do not
// leak into the next test. The tests reach the service through files(), which asks for the
// instance each time and so still works after a reset in the middle of a test. Expected paths are
// built from the same folder.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::resetInstance();
    content.write("logo.png", "root logo");
    content.write("common/logo.png", "common logo");
    content.write("common/button.png", "button");
    // The length is spelled out because the text starts with a zero byte; without it the string
    // would end there and the file would be empty.
    content.write("sound/click_btn.mp3", std::string("\0\x01\x02", 3));
    content.write("particle/star.plist", "stars");
    files().setContentRoot(content.path());
  }
  void TearDown() override { FileUtils::resetInstance(); }
  FileUtils& files() { return FileUtils::instance(); }

  testing::TempFolder content;
};

TEST_F(FileUtilsTest, ResolvesThroughTheRootFirstThenAddedPathsInOrder) {
  for (const char* path : {"common", "sound", "particle", "common"}) files().addSearchPath(path);
  // One default entry is there before anything is added, so four additions with three distinct
  // names give 1 + 3 = 4.
  ASSERT_EQ(files().getSearchPaths().size(), 4u);  // the repeated "common" keeps its place

  // An empty expected path stands for a name that is not found.
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"logo.png", content / "logo.png"},  // the default path wins over "common"
      {"button.png", content / "common/button.png"},
      {"click_btn.mp3", content / "sound/click_btn.mp3"},
      {"sound/click_btn.mp3", content / "sound/click_btn.mp3"},
      {"star.plist", content / "particle/star.plist"},
      {"missing.png", ""},
      {"common", ""},  // a folder is not a file
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(files().fullPathForFilename(c.name), c.expected) << c.name;
  EXPECT_TRUE(files().isFileExist("button.png"));
  EXPECT_FALSE(files().isFileExist("missing.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsAreTakenAsTheyAre) {
  testing::TempFolder elsewhere;
  elsewhere.write("extra.png", "extra");
  files().addSearchPath(elsewhere.path());
  // The name exists only in the other folder, so this hit shows that an absolute search path is
  // not joined to the content root.
  EXPECT_EQ(files().fullPathForFilename("extra.png"), elsewhere / "extra.png");
  EXPECT_EQ(files().fullPathForFilename(content / "logo.png"), content / "logo.png");
  // An absolute name is still checked on disk: without a file there the answer is empty, not the
  // name itself.
  EXPECT_EQ(files().fullPathForFilename(content / "nothing.png"), "");
}

TEST_F(FileUtilsTest, FoundNamesAreRememberedUntilTheSearchPathsChangeOrTheFileHasGone) {
  files().addSearchPath("common");
  // This first lookup is what puts the name into memory; without it the next one would find the
  // new file in the root.
  ASSERT_EQ(files().fullPathForFilename("button.png"), content / "common/button.png");
  // A folder searched earlier gains the name: the remembered answer stands...
  content.write("button.png", "root button");
  EXPECT_EQ(files().fullPathForFilename("button.png"), content / "common/button.png");
  // ...until the search paths change.
  files().addSearchPath("sound");
  // With the memory dropped, the root is searched before "common" again, so the newer file wins.
  EXPECT_EQ(files().fullPathForFilename("button.png"), content / "button.png");

  // A remembered file that has gone is looked up again when read: the next one found is read.
  std::filesystem::remove(content / "button.png");
  // The last lookup remembered the root's file, which has just been removed, so the read has to
  // notice that and search on to "common".
  FileUtils::ReadResult read = files().readFile("button.png", 1024);
  EXPECT_EQ(read.status, FileUtils::ReadStatus::Ok);
  EXPECT_EQ(read.path, content / "common/button.png");
  std::filesystem::remove(content / "common/button.png");
  EXPECT_EQ(files().readFile("button.png", 1024).status, FileUtils::ReadStatus::Missing);
  EXPECT_FALSE(files().isFileExist("button.png"));
}

TEST_F(FileUtilsTest, ReadsBytesAndTextAndGivesNothingForMissingFiles) {
  files().addSearchPath("sound");
  // The leading zero byte must count as data: the result has three bytes, not none.
  EXPECT_EQ(files().getDataFromFile("click_btn.mp3"), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(files().getStringFromFile("common/button.png"), "button");
  EXPECT_TRUE(files().getDataFromFile("missing.mp3").empty());
  EXPECT_EQ(files().getStringFromFile("missing.txt"), "");
}

TEST_F(FileUtilsTest, BoundedReadsRefuseLargeFilesAndAnythingButARegularFile) {
  content.write("big.csb", std::string(1000, 'x'));
  // A folder and a pipe that carry ordinary file names show that the kind of entry decides, not
  // its name.
  std::filesystem::create_directories(content / "folder.png");
  ::mkfifo((content / "pipe.plist").c_str(), 0600);  // would block a plain read forever
  // The limit is inclusive: 1000 bytes pass a limit of 1000, while 999 refuses the file and hands
  // over no bytes at all.
  struct Case {
    const char* name;
    uint64_t limit;
    FileUtils::ReadStatus status;
    size_t bytes;
  } cases[] = {
      {"big.csb", 1000, FileUtils::ReadStatus::Ok, 1000},
      {"big.csb", 999, FileUtils::ReadStatus::TooLarge, 0},
      {"folder.png", 1 << 20, FileUtils::ReadStatus::Missing, 0},
      {"pipe.plist", 1 << 20, FileUtils::ReadStatus::Missing, 0},
      {"missing.png", 1 << 20, FileUtils::ReadStatus::Missing, 0},
  };
  for (const auto& c : cases) {
    FileUtils::ReadResult read = files().readFile(c.name, c.limit);
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_EQ(read.bytes.size(), c.bytes) << c.name;
  }
  // A refused read still reports how large the file is.
  EXPECT_EQ(files().readFile("big.csb", 999).size, 1000u);
}

TEST_F(FileUtilsTest, WritablePathIsWhatTheHostSetsAndResetForgetsEverything) {
  files().setWritablePath("/data/encore");
  files().addSearchPath("common");
  // A slash is added at the end, so callers can append a file name directly.
  EXPECT_EQ(files().getWritablePath(), "/data/encore/");
  FileUtils::resetInstance();
  EXPECT_EQ(files().getWritablePath(), "");
  EXPECT_EQ(files().getContentRoot(), "");
  // Only the default entry is left; "common" has gone with the old instance.
  EXPECT_EQ(files().getSearchPaths().size(), 1u);
}

}  // namespace
}  // namespace engine
