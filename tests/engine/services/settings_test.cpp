#include "engine/services/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/support/temp_folder.h"

namespace engine {
namespace {

using settings_file::Entries;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(SettingsFile, RoundTripsEveryKindOfValue) {
  Entries entries{{"yinsi_agree", true},
                  {"has_pingfen", false},
                  {"coin", 42},
                  {"lowest", INT32_MIN},
                  {"highest", INT32_MAX},
                  {"empty", std::string()},
                  {"with space and %", std::string("50% off\nnew line\ttab")},
                  {"utf8 ключ", std::string("Grüße 🎤")},
                  {"nul", std::string("a\0b", 3)}};
  std::string text = settings_file::serialize(entries);
  EXPECT_EQ(text.rfind("encore-settings 1\n", 0), 0u);
  auto parsed = settings_file::parse(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, entries);
  EXPECT_EQ(settings_file::parse(settings_file::serialize({})), Entries{});
}

TEST(SettingsFile, EveryCutShortFileIsRejected) {
  std::string text = settings_file::serialize({{"coin", 1234}, {"name", std::string("Ann")}});
  for (size_t length = 0; length < text.size(); ++length) {
    EXPECT_FALSE(settings_file::parse(text.substr(0, length))) << "length " << length;
  }
}

TEST(SettingsFile, MalformedFilesAreRejected) {
  const std::string header = "encore-settings 1\n";
  const char* bodies[] = {
      "b flag 2\nend 1\n",            // a boolean is 0 or 1
      "i coin 2147483648\nend 1\n",   // out of 32-bit range
      "i coin 012\nend 1\n",          // leading zero
      "i coin +5\nend 1\n",           // sign
      "i coin 5x\nend 1\n",           // trailing garbage
      "i coin 1\ni coin 2\nend 2\n",  // duplicate key
      "x coin 1\nend 1\n",            // unknown type
      "i  1\nend 1\n",                // empty key
      "s name a b\nend 1\n",          // raw space in a text
      "s name %4\nend 1\n",           // escape cut short
      "s name %41\nend 1\n",          // escape of a byte that needs none
      "s name %2f\nend 1\n",          // lower-case hex
      "i coin 1\nend 2\n",            // count does not match
      "i coin 1\nend 1\nextra\n",     // text after the end line
      "i coin 1\n",                   // no end line
      "i coin\nend 1\n",              // no value
  };
  for (const char* body : bodies) EXPECT_FALSE(settings_file::parse(header + body)) << body;
  EXPECT_FALSE(settings_file::parse("encore-settings 2\nend 0\n"));
  EXPECT_FALSE(settings_file::parse("end 0\n"));
  EXPECT_TRUE(settings_file::parse(header + "i coin -7\nend 1\n"));
}

class SettingsTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  std::string file() const { return folder / "settings.txt"; }
};

TEST_F(SettingsTest, TypedValuesSurviveReopeningAndAbsentOrMistypedKeysGiveTheDefault) {
  {
    Settings store(folder.path());
    EXPECT_TRUE(store.setBool("yinsi_agree", true));
    EXPECT_TRUE(store.setInt("coin", -12));
    EXPECT_TRUE(store.setString("name", "Ann Lee"));
    EXPECT_TRUE(store.setInt("coin", 30));
  }
  Settings store(folder.path());
  EXPECT_TRUE(store.getBool("yinsi_agree"));
  EXPECT_EQ(store.getInt("coin"), 30);
  EXPECT_EQ(store.getString("name"), "Ann Lee");
  EXPECT_FALSE(store.getBool("has_pingfen"));
  EXPECT_EQ(store.getInt("trophy", 7), 7);
  EXPECT_EQ(store.getInt("name", 5), 5);  // stored as text
  EXPECT_FALSE(store.getBool("coin"));
  EXPECT_EQ(store.getString("coin", "none"), "none");
}

TEST_F(SettingsTest, StoreFileIsOwnerOnlyAndNoTemporaryIsLeft) {
  // A temporary left behind by a crash, readable by everyone.
  folder.write("settings.txt.tmp", "stale");
  ::chmod((folder / "settings.txt.tmp").c_str(), 0644);
  Settings store(folder.path());
  ASSERT_TRUE(store.setInt("coin", 1));
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_FALSE(std::filesystem::exists(folder / "settings.txt.tmp"));
}

TEST_F(SettingsTest, CreatesItsFolder) {
  Settings store(folder / "a/b");
  EXPECT_TRUE(store.setBool("yinsi_agree", true));
  EXPECT_TRUE(Settings(folder / "a/b").getBool("yinsi_agree"));
}

TEST_F(SettingsTest, CorruptStoreGivesDefaultsOneLogLineAndIsKeptAside) {
  const std::string broken = "encore-settings 1\ni coin 5\nend 7\n";
  folder.write("settings.txt", broken);
  {
    LogCapture log;
    Settings store(folder.path());
    EXPECT_EQ(store.getInt("coin"), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("corrupt"), 1);
    EXPECT_EQ(slurp(folder / "settings.txt.bad"), broken);
    EXPECT_TRUE(store.setInt("coin", 9));
  }
  EXPECT_EQ(Settings(folder.path()).getInt("coin"), 9);

  // A second bad file does not overwrite the first one kept aside.
  folder.write("settings.txt", "garbage");
  LogCapture log;
  Settings store(folder.path());
  EXPECT_EQ(log.count("settings.txt.bad1"), 1);
  EXPECT_EQ(slurp(folder / "settings.txt.bad"), broken);
  EXPECT_EQ(slurp(folder / "settings.txt.bad1"), "garbage");
}

TEST_F(SettingsTest, UnreadableStoreGivesDefaultsAndIsKeptAside) {
  std::filesystem::create_directory(file());  // something that cannot be read as a file
  LogCapture log;
  Settings store(folder.path());
  EXPECT_EQ(log.count("cannot be read"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "settings.txt.bad"));
  EXPECT_TRUE(store.setBool("has_pingfen", true));
  EXPECT_TRUE(Settings(folder.path()).getBool("has_pingfen"));
}

TEST(Settings, WithoutAFolderValuesStayInMemoryWithOneLogLine) {
  LogCapture log;
  Settings store;
  EXPECT_FALSE(store.setInt("coin", 3));
  EXPECT_FALSE(store.setInt("coin", 4));
  EXPECT_EQ(store.getInt("coin"), 4);
  EXPECT_EQ(log.count("in memory"), 1);
}

// One write of the durability test, and the store's expected content after it.
struct Write {
  std::string key;
  settings_file::Value value;
};

std::vector<Write> writeSequence(Random& random, int count) {
  const char* keys[] = {"coin", "trophy", "yinsi_agree", "name"};
  std::vector<Write> writes;
  for (int i = 0; i < count; ++i) {
    std::string key = keys[random.rangeInt(0, 3)];
    if (key == "yinsi_agree") {
      writes.push_back({key, random.rangeInt(0, 1) == 1});
    } else if (key == "name") {  // texts of changing length, so files grow and shrink
      writes.push_back(
          {key, std::string(static_cast<size_t>(random.rangeInt(0, 3000)), 'a' + i % 26)});
    } else {
      writes.push_back({key, random.rangeInt(INT32_MIN, INT32_MAX)});
    }
  }
  return writes;
}

void applyWrite(Settings& store, const Write& write) {
  if (const bool* flag = std::get_if<bool>(&write.value)) {
    store.setBool(write.key, *flag);
  } else if (const int32_t* number = std::get_if<int32_t>(&write.value)) {
    store.setInt(write.key, *number);
  } else {
    store.setString(write.key, std::get<std::string>(write.value));
  }
}

// A child process writes a known sequence and is killed (SIGKILL) after a random number of
// writes plus a random bit of work, so the kill lands anywhere, inside a write too. The store
// must then read back the state after some write at or past the last one the child reported.
TEST_F(SettingsTest, KillAtAnyMomentLeavesOneOfTheWrittenStates) {
  Random random(20240301);
  constexpr int kWrites = 120;
  std::vector<Write> writes = writeSequence(random, kWrites);
  std::vector<Entries> states{Entries{}};
  for (const auto& write : writes) {
    Entries next = states.back();
    next[write.key] = write.value;
    states.push_back(std::move(next));
  }

  for (int round = 0; round < 40; ++round) {
    testing::TempFolder store;
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      Settings settings(store.path());
      for (const auto& write : writes) {
        applyWrite(settings, write);
        char done = 'w';
        if (::write(channel[1], &done, 1) != 1) break;
      }
      ::_exit(0);
    }
    ::close(channel[1]);
    int target = random.rangeInt(1, kWrites);
    int reported = 0;
    char done;
    while (reported < target && ::read(channel[0], &done, 1) == 1) ++reported;
    volatile int work = 0;
    for (int spin = random.rangeInt(0, 200000); spin > 0; --spin) work = work + 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);

    LogCapture log;
    Settings reread(store.path());
    EXPECT_EQ(log.lines().size(), 0u) << "round " << round;
    bool matches = false;
    for (size_t k = static_cast<size_t>(reported); k < states.size() && !matches; ++k) {
      matches = reread.entries() == states[k];
    }
    EXPECT_TRUE(matches) << "round " << round << ": not a state at or after write " << reported;
  }
}

}  // namespace
}  // namespace engine
