// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/services/durable_file.h"

namespace engine {

// Performs durable writes (writeFileDurably) on a thread of its own, so that the temporary
// file's and the folder's flushes to disk never stall a frame.
//
// Writes are done one at a time, in the order they were asked for. A write of a path that is
// still waiting (not yet started) when a newer one of the same path arrives is dropped for
// the newer one, which joins the back of the queue: only the last bytes are written, and only
// the newer write's callback is called. Callbacks run on the thread that calls collect() or drain()
// (the main thread), never on the writer's thread, which touches nothing but its own queue and the
// files.
//
// Locking: one mutex guards the queue, the finished results and the busy flag; the worker
// waits on `work_` for a job or the stop, drain() waits on `idle_` for an empty queue and an
// idle worker. The bytes of a job are moved out of the queue before the write starts, so the
// write itself runs without the lock and nothing it touches is shared.
class BackgroundWriter {
 public:
  using Done = std::function<void(const DurableWrite&)>;
  // What does a write on the writer's thread: writeFileDurably, or a stand-in in tests.
  using WriteFile =
      std::function<DurableWrite(const std::string& folder, const std::string& temporaryPrefix,
                                 const std::string& path, std::string_view data)>;

  // The writer of the process, for the store and the game's own files. It is never
  // destroyed (its owners drain it before the process ends).
  static BackgroundWriter& shared();

  explicit BackgroundWriter(WriteFile writeFile = writeFileDurably)
      : writeFile_(std::move(writeFile)) {}
  // Drains: every write asked for is on disk (or failed) and its callback has run.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues writeFileDurably(folder, temporaryPrefix, path, data); `done` (may be empty) gets
  // its result at a later collect(). While the engine runtime lives, results are collected
  // once a frame on its scheduler.
  void write(std::string folder, std::string temporaryPrefix, std::string path, std::string data,
             Done done);
  // The same, with the bytes made by `produce` on the writer's thread just before the write
  // (an encoding too slow for a frame); `produce` must touch nothing but what it holds.
  using Produce = std::function<std::string()>;
  void write(std::string folder, std::string temporaryPrefix, std::string path, Produce produce,
             Done done);
  // Runs the callbacks of the writes finished so far, in the order they finished.
  void collect();
  // Blocks until every write asked for so far is done, then collects; again while the
  // callbacks ask for more.
  void drain();
  // Writes asked for whose callbacks have not run yet.
  size_t pending() const;

 private:
  struct Job {
    std::string folder;
    std::string temporaryPrefix;
    std::string path;
    std::string data;
    Produce produce;  // makes `data` on the writer's thread, when set
    Done done;
  };
  struct Finished {
    Done done;
    DurableWrite written;
  };

  void queue(Job job);
  void run();
  void schedulePoll();

  const WriteFile writeFile_;
  mutable std::mutex lock_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  std::vector<Finished> finished_;
  bool busy_ = false;
  bool stopping_ = false;
  // Main thread only.
  std::thread worker_;
  bool pollScheduled_ = false;
};

}  // namespace engine
