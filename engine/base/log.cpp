// SPDX-License-Identifier: MIT
#include "engine/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Formats each line in a stack buffer and passes it to one process-wide sink, or to stderr when
// the sink is empty. The sink and its mutex are function-local statics, built on first use, so
// logging also works during static initialisation. The mutex is not recursive and is held while
// the sink runs, so a sink must not call log() or setLogSink().
LogSink& sink() {
  static LogSink current;
  return current;
}

// Worker threads (transfers, picture decoding) log too: one line at a time.
std::mutex& sinkMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void log(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the full text needs, so a 3000-character line reports 3000 and is
  // cut to 2047.
  std::string_view line(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  std::lock_guard lock(sinkMutex());
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
}

LogSink setLogSink(LogSink next) {
  std::lock_guard lock(sinkMutex());
  LogSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

LogCapture::LogCapture() {
  previous_ = setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
  setLogSink(std::move(previous_));
}

int LogCapture::count(std::string_view needle) const {
  int n = 0;
  for (const auto& line : lines_) n += line.find(needle) != std::string::npos;
  return n;
}

}  // namespace engine
