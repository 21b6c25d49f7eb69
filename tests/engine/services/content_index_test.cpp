// SPDX-License-Identifier: MIT
#include "engine/services/content_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks the content index, a text with a header line and then one "size path" line per file,
// first as text alone and then against folders on disk. Parsing either gives the entries in order
// or fails with an error message. The folder check returns an empty string for a tree that matches
// and otherwise a description of the first kind of trouble it meets.
TEST(ContentIndexTest, ReadsSizesAndPaths) {
  std::string error;
  auto index = ContentIndex::parse("encore-content 1\n3984 ditu.csb\n0 common/a b.png\n", &error);
  ASSERT_TRUE(index) << error;
  ASSERT_EQ(index->entries().size(), 2u);
  EXPECT_EQ(index->entries()[0].size, 3984u);
  EXPECT_EQ(index->entries()[0].path, "ditu.csb");
  EXPECT_EQ(index->entries()[1].path, "common/a b.png");  // the rest of the line is the path
}

TEST(ContentIndexTest, RefusesMalformedTextAndPathsThatLeaveTheTree) {
  // The first group breaks the header, the line ending or the size; the number of 23 digits is too
  // large for 64 bits. The rest are paths that are empty, absolute, or have an empty, "." or ".."
  // part.
  const char* cases[] = {
      "",
      "encore-content 2\n1 a\n",
      "1 a\n",
      "encore-content 1\n1 a",  // cut off
      "encore-content 1\na\n",
      "encore-content 1\n12a b\n",
      "encore-content 1\n-1 a\n",
      "encore-content 1\n99999999999999999999999 a\n",
      "encore-content 1\n1 \n",
      "encore-content 1\n1 /etc/passwd\n",
      "encore-content 1\n1 ../a\n",
      "encore-content 1\n1 a/../../b\n",
      "encore-content 1\n1 a//b\n",
      "encore-content 1\n1 ./a\n",
      "encore-content 1\n1 a/\n",
  };
  for (const char* text : cases) {
    // Declared inside the loop, so a message from an earlier case cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ContentIndex::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

class ContentTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart; anything left under that
    // name is removed first.
    root = fs::temp_directory_path() / ("content_index_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "common");
    write("common/a.png", "12345");
    write("b.csb", "");
    write(ContentIndex::kFileName, "encore-content 1\n5 common/a.png\n0 b.csb\n");
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& path, const std::string& text) {
    // Replaces any earlier content. The stream is a temporary, closed at the end of the statement,
    // so the size on disk is final when check() reads it.
    std::ofstream(root / path, std::ios::binary) << text;
  }
  fs::path root;
};

TEST_F(ContentTreeTest, AcceptsAWholeTreeAndNamesWhatIsWrongWithAnother) {
  EXPECT_EQ(ContentIndex::check(root.string()), "");

  write("common/a.png", "1234");  // cut short
  fs::remove(root / "b.csb");
  const std::string damaged = ContentIndex::check(root.string());
  // Four bytes where five are listed and a file that is gone both count, and the first is named in
  // index order.
  EXPECT_NE(damaged.find("2 of 2 files are missing or damaged (the first is common/a.png)"),
            std::string::npos)
      << damaged;

  // The damage adds up from here: the files are still wrong, but trouble with the index is
  // reported before them.
  write(ContentIndex::kFileName, "not an index\n");
  EXPECT_NE(ContentIndex::check(root.string()).find("is damaged (line 1"), std::string::npos);
  fs::remove(root / ContentIndex::kFileName);
  EXPECT_NE(ContentIndex::check(root.string()).find("has no content.index"), std::string::npos);
  EXPECT_NE(ContentIndex::check((root / "none").string()).find("there is no content folder"),
            std::string::npos);
}

// The pipeline's index must describe the tree it wrote, or every start would stop.
TEST(ContentIndexTest, TheBuiltTreeMatchesItsIndex) {
  EXPECT_EQ(ContentIndex::check(ENCORE_CONTENT_DIR), "");
}

}  // namespace
}  // namespace engine
