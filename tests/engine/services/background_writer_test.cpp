// SPDX-License-Identifier: MIT
#include "engine/services/background_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/core/scheduler.h"
#include "engine/support/engine_fixture.h"
#include "engine/support/temp_folder.h"

namespace engine {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A stand-in for the disk: records each write as "path=data" and can hold the writer's thread
// inside a write until the test lets it go on, so that the next writes wait in the queue.
class HeldDisk {
 public:
  BackgroundWriter::WriteFile writeFile() {
    return [this](const std::string&, const std::string&, const std::string& path,
                  std::string_view data) {
      std::unique_lock<std::mutex> hold(lock_);
      written_.push_back(path + "=" + std::string(data));
      ++started_;
      changed_.notify_all();
      changed_.wait(hold, [this] { return !held_; });
      return DurableWrite{};
    };
  }
  void hold() {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = true;
  }
  void release() {
    std::lock_guard<std::mutex> hold(lock_);
    held_ = false;
    changed_.notify_all();
  }
  void waitUntilStarted(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return started_ >= count; });
  }
  std::vector<std::string> written() {
    std::lock_guard<std::mutex> hold(lock_);
    return written_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool held_ = false;
  int started_ = 0;
  std::vector<std::string> written_;
};

TEST(BackgroundWriter, WritesReachTheDiskAndTheirResultsComeOnTheThreadThatCollects) {
  testing::TempFolder folder;
  std::vector<std::string> results;
  const auto main = std::this_thread::get_id();
  {
    BackgroundWriter writer;
    auto note = [&](std::string name) {
      return [&, name](const DurableWrite& written) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        results.push_back(name + (written.ok() ? " ok" : " " + written.failed));
      };
    };
    writer.write(folder.path(), "a.tmp.", folder / "a.txt", "first a", note("a"));
    writer.write(folder.path(), "b.tmp.", folder / "b.txt", "b", note("b"));
    writer.write(folder / "gone", "c.tmp.", folder / "gone/c.txt", "c", note("c"));
    writer.drain();
    EXPECT_EQ(writer.pending(), 0u);
    EXPECT_EQ(slurp(folder / "a.txt"), "first a");
    EXPECT_EQ(slurp(folder / "b.txt"), "b");
    EXPECT_EQ(results,
              (std::vector<std::string>{
                  "a ok", "b ok", "c could not create a temporary file in " + folder / "gone"}));
    // Destruction drains too.
    writer.write(folder.path(), "a.tmp.", folder / "a.txt", "second a", note("a"));
  }
  EXPECT_EQ(slurp(folder / "a.txt"), "second a");
  EXPECT_EQ(results.size(), 4u);
}

// A write of a path that waits behind a running one is dropped for a newer write of the same
// path, which goes to the back of the queue; the one running is never replaced.
TEST(BackgroundWriter, ANewerWriteOfAWaitingPathReplacesItAndOnlyItsCallbackRuns) {
  HeldDisk disk;
  BackgroundWriter writer(disk.writeFile());
  std::vector<std::string> results;
  auto note = [&](std::string name) {
    return [&, name](const DurableWrite&) { results.push_back(name); };
  };
  disk.hold();
  writer.write("f", "p", "a", "1", note("a1"));
  disk.waitUntilStarted(1);
  writer.write("f", "p", "b", "1", note("b1"));
  writer.write("f", "p", "c", "1", note("c1"));
  writer.write("f", "p", "b", "2", note("b2"));
  writer.write("f", "p", "a", "2", note("a2"));
  EXPECT_EQ(writer.pending(), 4u);
  disk.release();
  writer.drain();
  EXPECT_EQ(disk.written(), (std::vector<std::string>{"a=1", "c=1", "b=2", "a=2"}));
  EXPECT_EQ(results, (std::vector<std::string>{"a1", "c1", "b2", "a2"}));
}

// Bytes made by a producer are made on the writer's thread, and a replaced write's never are.
TEST(BackgroundWriter, ProducedBytesAreMadeOnTheWritersThreadJustBeforeTheirWrite) {
  HeldDisk disk;
  BackgroundWriter writer(disk.writeFile());
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex lock;
  std::vector<std::string> made;
  auto produce = [&](std::string bytes) {
    return [&, bytes] {
      std::lock_guard<std::mutex> hold(lock);
      made.push_back(bytes + (std::this_thread::get_id() == caller ? " here" : " there"));
      return bytes;
    };
  };
  disk.hold();
  writer.write("f", "p", "a", produce("1"), {});
  disk.waitUntilStarted(1);
  writer.write("f", "p", "b", produce("1"), {});
  writer.write("f", "p", "b", produce("2"), {});
  disk.release();
  writer.drain();
  EXPECT_EQ(disk.written(), (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(made, (std::vector<std::string>{"1 there", "2 there"}));
}

// While the runtime runs, finished writes are taken in by its frames, without a drain.
class BackgroundWriterFrames : public testing::EngineTest {};

TEST_F(BackgroundWriterFrames, ResultsAreCollectedByTheFrames) {
  HeldDisk disk;
  BackgroundWriter writer(disk.writeFile());
  int results = 0;
  writer.write("f", "p", "a", "1", [&](const DurableWrite&) { ++results; });
  for (int frame = 0; frame < 1000000 && results == 0; ++frame) {
    steps({0.016f});
    std::this_thread::yield();
  }
  EXPECT_EQ(results, 1);
  EXPECT_EQ(writer.pending(), 0u);
  EXPECT_FALSE(Runtime::instance().getScheduler().isScheduled("background writer: collect results",
                                                              &writer));
}

}  // namespace
}  // namespace engine
