// SPDX-License-Identifier: MIT
#include "engine/services/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/services/background_writer.h"
#include "engine/services/durable_file.h"
#include "engine/support/engine_fixture.h"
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

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SettingsTest, StoreFileIsOwnerOnlyAndNoTemporaryIsLeft) {
  // A temporary left behind by a write that was killed, readable by everyone.
  folder.write("settings.txt.tmp.Ab12Cd", "stale");
  ::chmod((folder / "settings.txt.tmp.Ab12Cd").c_str(), 0644);
  // Something at the name older versions wrote to does not stand in the way either.
  std::filesystem::create_directories(folder / "settings.txt.tmp");
  Settings store(folder.path());
  ASSERT_TRUE(store.setInt("coin", 1));
  ASSERT_TRUE(store.setInt("coin", 2));
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"settings.txt", "settings.txt.tmp"}));
}

class SettingsWriteFailureTest : public engine::testing::EngineTest {
 protected:
  testing::TempFolder folder;
};

TEST_F(SettingsWriteFailureTest, UnsavedValuesAreWrittenByTheNextSetOrTheTimerAndTheCauseIsLogged) {
  Settings store(folder.path());
  // A folder where the store file goes: the rename of every write fails.
  std::filesystem::create_directories(folder / "settings.txt/inside");
  LogCapture log;
  EXPECT_FALSE(store.setBool("yinsi_agree", true));
  EXPECT_FALSE(store.setInt("coin", 3));
  EXPECT_TRUE(store.hasUnsavedChanges());
  ASSERT_EQ(log.lines().size(), 1u) << "one line for one cause";
  EXPECT_EQ(log.count("could not rename"), 1) << log.lines()[0];
  EXPECT_EQ(log.count("settings.txt (Is a directory)"), 1) << log.lines()[0];
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"settings.txt"}) << "no temporary";

  // Consent is set once and never again: the timer must get it to disk.
  std::filesystem::remove_all(folder / "settings.txt");
  steps(int(Settings::kRetryInterval * 10) - 1, 0.1f);
  EXPECT_TRUE(store.hasUnsavedChanges());
  steps({0.1f});
  EXPECT_FALSE(store.hasUnsavedChanges());
  EXPECT_EQ(log.count("after 2 failed attempts"), 1);
  Settings reread(folder.path());
  EXPECT_TRUE(reread.getBool("yinsi_agree"));
  EXPECT_EQ(reread.getInt("coin"), 3);
}

TEST_F(SettingsWriteFailureTest, AFolderThatVanishedIsNamedAndTheNextSetWritesEverything) {
  Settings store(folder / "data");
  ASSERT_TRUE(store.setInt("trophy", 2));
  std::filesystem::remove_all(folder / "data");
  LogCapture log;
  EXPECT_FALSE(store.setBool("yinsi_agree", true));
  EXPECT_EQ(log.count("could not create a temporary file in " + folder / "data" +
                      " (No such file or directory)"),
            1);
  std::filesystem::create_directories(folder / "data");
  EXPECT_TRUE(store.setInt("coin", 9));
  Settings reread(folder / "data");
  EXPECT_EQ(reread.getInt("trophy"), 2);
  EXPECT_TRUE(reread.getBool("yinsi_agree"));
  EXPECT_EQ(reread.getInt("coin"), 9);
}

// A failed background write is logged once its result is in, on the thread that sets; the
// values stay unsaved, the next sets return false, and the timer writes them once it can.
TEST_F(SettingsWriteFailureTest, AFailedBackgroundWriteIsLoggedOnceAndRetriedByTheTimer) {
  BackgroundWriter writer;
  Settings store(folder.path());
  store.writeBehind(&writer);
  std::filesystem::create_directories(folder / "settings.txt/inside");
  LogCapture log;
  EXPECT_TRUE(store.setBool("yinsi_agree", true)) << "no failure known yet";
  EXPECT_FALSE(store.waitForWrites());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("settings: could not rename"), 1) << log.lines()[0];
  EXPECT_EQ(log.count("settings.txt (Is a directory); the values are kept"), 1) << log.lines()[0];
  EXPECT_FALSE(store.setInt("coin", 3));
  EXPECT_FALSE(store.waitForWrites());
  EXPECT_EQ(log.lines().size(), 1u) << "one line for one cause";
  EXPECT_TRUE(store.hasUnsavedChanges());

  std::filesystem::remove_all(folder / "settings.txt");
  steps(int(Settings::kRetryInterval * 10) - 1, 0.1f);
  store.waitForWrites();
  EXPECT_TRUE(store.hasUnsavedChanges());
  steps({0.1f});
  EXPECT_TRUE(store.waitForWrites());
  EXPECT_EQ(log.count("after 2 failed attempts"), 1);
  EXPECT_TRUE(store.setInt("coin", 4));
  EXPECT_TRUE(store.waitForWrites());
  Settings reread(folder.path());
  EXPECT_TRUE(reread.getBool("yinsi_agree"));
  EXPECT_EQ(reread.getInt("coin"), 4);
}

// Sets within batches reach the disk in one write when the outermost batch ends; until then
// the file keeps the state before them, and a flush writes nothing.
TEST_F(SettingsTest, ABatchOfSetsIsWrittenOnceWhenTheLastBatchEnds) {
  Settings store(folder.path());
  ASSERT_TRUE(store.setInt("coin", 1));
  const std::string before = slurp(file());
  {
    Settings::Batch outer(store);
    EXPECT_TRUE(store.setInt("coin", 2));
    {
      Settings::Batch inner(store);
      EXPECT_TRUE(store.setInt("trophy", 3));
    }
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(slurp(file()), before);
    EXPECT_TRUE(store.hasUnsavedChanges());
  }
  EXPECT_FALSE(store.hasUnsavedChanges());
  EXPECT_EQ(settings_file::parse(slurp(file())), (Entries{{"coin", 2}, {"trophy", 3}}));
}

// Write-behind: the thread that sets only serializes; the values are on disk once the writes
// are waited for (or the store closes or goes away), and count as unsaved until then.
TEST_F(SettingsTest, WriteBehindValuesAreOnDiskOnceWaitedForAndABatchIsOneWrite) {
  std::vector<std::string> written;
  BackgroundWriter writer([&](const std::string& dir, const std::string& prefix,
                              const std::string& path, std::string_view data) {
    written.emplace_back(data);
    return writeFileDurably(dir, prefix, path, data);
  });
  {
    Settings store(folder.path());
    store.writeBehind(&writer);
    EXPECT_TRUE(store.setInt("coin", 1));
    EXPECT_TRUE(store.setInt("coin", 2));
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.waitForWrites());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(settings_file::parse(slurp(file())), (Entries{{"coin", 2}}));

    written.clear();
    {
      Settings::Batch batch(store);
      store.setInt("trophy", 3);
      store.setString("name", "Ann");
      store.setInt("coin", 4);
    }
    store.waitForWrites();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(settings_file::parse(written[0]),
              (Entries{{"coin", 4}, {"trophy", 3}, {"name", std::string("Ann")}}));
    store.setInt("coin", 5);
    store.close();  // waits for the write
    EXPECT_EQ(Settings(folder.path()).getInt("coin"), 5);
    store.open(folder.path());
    store.writeBehind(&writer);
    for (int coin = 6; coin <= 60; ++coin) store.setInt("coin", coin);
  }  // so does the destructor
  EXPECT_EQ(Settings(folder.path()).getInt("coin"), 60);
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsTest, CreatesItsFolder) {
  Settings store(folder / "a/b");
  EXPECT_TRUE(store.setBool("yinsi_agree", true));
  EXPECT_TRUE(Settings(folder / "a/b").getBool("yinsi_agree"));
}

TEST_F(SettingsTest, ADamagedLineLosesOnlyItselfConsentAndTrophiesStay) {
  const std::string header = "encore-settings 1\n";
  const std::string good = "b yinsi_agree 1\ni trophy 3\ni trophy1x 120\n";
  const Entries kept{{"yinsi_agree", true}, {"trophy", 3}, {"trophy1x", 120}};
  struct Case {
    const char* name;
    std::string text;
    size_t dropped;
  } cases[] = {
      {"a bad value", header + "i coin 5x\n" + good + "end 4\n", 1},
      {"a line of garbage", header + good + "\x01\xff garbage\nend 3\n", 1},
      {"a damaged header", "encore-settingz 1\n" + good + "end 3\n", 1},
      {"the end line lost", header + good, 0},
      {"cut short in a line", header + good + "i coi", 1},
      {"a key twice", header + good + "i trophy 9\nend 4\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder store;
    store.write("settings.txt", c.text);
    LogCapture log;
    Settings settings(store.path());
    EXPECT_EQ(settings.entries(), kept);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("(" + std::to_string(c.dropped) + " unreadable lines dropped)"), 1)
        << log.lines()[0];
    EXPECT_EQ(slurp(store / "settings.txt.bad"), c.text) << "the damaged file is kept aside";
    // What was kept is a sound store again at once.
    EXPECT_EQ(settings_file::parse(slurp(store / "settings.txt")), kept);
  }
}

TEST_F(SettingsTest, CorruptStoreGivesWhatStillReadsOneLogLineAndIsKeptAside) {
  const std::string broken = "encore-settings 1\ni coin 5\nend 7\n";
  folder.write("settings.txt", broken);
  {
    LogCapture log;
    Settings store(folder.path());
    EXPECT_EQ(store.getInt("coin"), 5);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("corrupt"), 1);
    EXPECT_EQ(slurp(folder / "settings.txt.bad"), broken);
    EXPECT_TRUE(store.setInt("coin", 9));
  }
  EXPECT_EQ(Settings(folder.path()).getInt("coin"), 9);
  EXPECT_EQ(settings_file::recover(broken).entries, (Entries{{"coin", 5}}));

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

// The index of the state `entries` is, searching from `from` on; -1 when it is none of them.
int stateIndex(const std::vector<Entries>& states, const Entries& entries, size_t from) {
  for (size_t k = from; k < states.size(); ++k) {
    if (states[k] == entries) return int(k);
  }
  return -1;
}

// A child process writes a known sequence and is killed (SIGKILL) after a random number of
// writes plus a random bit of work, so the kill lands anywhere, inside a write too. Meanwhile a
// reader in this process reads the file over and over: each read is a complete state, never
// older than the one read before. After the kill the store reads back the state after some
// write at or past the last one the child reported, and the next write succeeds. The seed is
// new each run (ENCORE_SETTINGS_SEED repeats one).
TEST_F(SettingsTest, KillAtAnyMomentLeavesOneOfTheWrittenStatesAndTheNextWriteSucceeds) {
  const char* fixed = std::getenv("ENCORE_SETTINGS_SEED");
  const uint32_t seed = fixed ? uint32_t(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  SCOPED_TRACE("ENCORE_SETTINGS_SEED=" + std::to_string(seed));
  Random random(seed);
  constexpr int kWrites = 120;
  std::vector<Write> writes = writeSequence(random, kWrites);
  std::vector<Entries> states{Entries{}};
  for (const auto& write : writes) {
    Entries next = states.back();
    next[write.key] = write.value;
    states.push_back(std::move(next));
  }

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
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

    std::atomic<bool> stop{false};
    int reads = 0, torn = 0, backwards = 0;
    std::thread reader([&] {
      size_t seen = 0;
      while (!stop.load()) {
        std::ifstream in(store / "settings.txt", std::ios::binary);
        if (!in) continue;  // before the first write
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ++reads;
        auto parsed = settings_file::parse(text);
        if (!parsed) {
          ++torn;
          continue;
        }
        const int k = stateIndex(states, *parsed, seen);
        if (k < 0) {
          ++backwards;
        } else {
          seen = size_t(k);
        }
      }
    });

    int target = random.rangeInt(1, kWrites);
    int reported = 0;
    char done;
    while (reported < target && ::read(channel[0], &done, 1) == 1) ++reported;
    volatile int work = 0;
    for (int spin = random.rangeInt(0, 200000); spin > 0; --spin) work = work + 1;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(channel[0]);
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, some saw a half-written file";
    EXPECT_EQ(backwards, 0) << "of " << reads << " reads, some saw an older or unknown state";

    {
      LogCapture log;
      Settings reread(store.path());
      EXPECT_EQ(log.lines().size(), 0u);
      EXPECT_GE(stateIndex(states, reread.entries(), size_t(reported)), 0)
          << "not a state at or after write " << reported;
      // Whatever the killed writer left behind does not stand in the way of the next write.
      EXPECT_TRUE(reread.setInt("coin", 777));
      EXPECT_FALSE(reread.hasUnsavedChanges());
    }
    EXPECT_EQ(Settings(store.path()).getInt("coin"), 777);
    EXPECT_EQ(filesIn(store.path()), std::vector<std::string>{"settings.txt"});
  }
}

}  // namespace
}  // namespace engine
