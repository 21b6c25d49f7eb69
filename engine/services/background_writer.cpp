// SPDX-License-Identifier: MIT
#include "engine/services/background_writer.h"

#include <signal.h>

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"

namespace engine {
namespace {

constexpr const char* kPollKey = "background writer: collect results";

}  // namespace

BackgroundWriter& BackgroundWriter::shared() {
  // Left alive at the process's end: a static's destructor would run after (or before) those
  // of the stores that write through it, in an order no one chose.
  static BackgroundWriter* writer = new BackgroundWriter;
  return *writer;
}

BackgroundWriter::~BackgroundWriter() {
  drain();
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  work_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (pollScheduled_ && Runtime::alive()) {
    Runtime::instance().getScheduler().unschedule(kPollKey, this);
  }
}

void BackgroundWriter::write(std::string folder, std::string temporaryPrefix, std::string path,
                             std::string data, Done done) {
  queue({std::move(folder),
         std::move(temporaryPrefix),
         std::move(path),
         std::move(data),
         {},
         std::move(done)});
}

void BackgroundWriter::write(std::string folder, std::string temporaryPrefix, std::string path,
                             Produce produce, Done done) {
  queue({std::move(folder),
         std::move(temporaryPrefix),
         std::move(path),
         {},
         std::move(produce),
         std::move(done)});
}

void BackgroundWriter::queue(Job job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // A waiting job has not started: it is dropped for the newer one, which goes to the back,
    // so the waiting writes keep the order in which they were last asked for (a file naming
    // others is still written after them). The path's running write, if any, began before.
    auto waiting = std::find_if(queue_.begin(), queue_.end(),
                                [&](const Job& queued) { return queued.path == job.path; });
    if (waiting != queue_.end()) queue_.erase(waiting);
    queue_.push_back(std::move(job));
  }
  if (!worker_.joinable()) {
    // The worker takes no signals: SIGINT and SIGTERM are for the main thread's frame loop.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    worker_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  work_.notify_one();
  schedulePoll();
}

void BackgroundWriter::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    work_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, with nothing left to write
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    hold.unlock();
    if (job.produce) job.data = job.produce();
    DurableWrite written = writeFile_(job.folder, job.temporaryPrefix, job.path, job.data);
    hold.lock();
    finished_.push_back({std::move(job.done), std::move(written)});
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void BackgroundWriter::collect() {
  std::vector<Finished> finished;
  {
    std::lock_guard<std::mutex> hold(lock_);
    finished.swap(finished_);
  }
  // Without the lock: a callback may ask for another write.
  for (Finished& one : finished) {
    if (one.done) one.done(one.written);
  }
}

void BackgroundWriter::drain() {
  // A callback may ask for another write (a file naming the ones just written): waited for too.
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      idle_.wait(hold, [this] { return queue_.empty() && !busy_; });
    }
    collect();
    if (pending() == 0) return;
  }
}

size_t BackgroundWriter::pending() const {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.size() + (busy_ ? 1 : 0) + finished_.size();
}

void BackgroundWriter::schedulePoll() {
  if (!Runtime::alive()) return;
  Scheduler& scheduler = Runtime::instance().getScheduler();
  // A runtime reset (tests) drops the timer without telling us.
  if (pollScheduled_ && scheduler.isScheduled(kPollKey, this)) return;
  pollScheduled_ = true;
  scheduler.schedule(
      [this](float) {
        collect();
        if (pending() == 0 && Runtime::alive()) {
          pollScheduled_ = false;
          Runtime::instance().getScheduler().unschedule(kPollKey, this);
        }
      },
      this, 0.0f, false, kPollKey);
}

}  // namespace engine
