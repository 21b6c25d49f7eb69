// SPDX-License-Identifier: MIT
#include "host/promo_server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts a server program as a child process with its standard input and output on pipes, and
// learns from its output the address it listens on. spawn makes the pipes and hands the child and
// the host's two ends to a new object, which closes them later. waitForBaseUrl gathers output
// until the line with the address arrives, then keeps that address for later calls. endNow signals
// the child and closes the pipes; the destructor calls it before it waits for the child.
extern char** environ;

namespace {

constexpr const char kListening[] = "listening on ";

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::unique_ptr<PromoServerProcess> PromoServerProcess::spawn(
    const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    // errno was turned into text first, as close may change it. Ends that were not opened still
    // hold -1 and are skipped.
    for (int fd : {input[0], input[1], output[0], output[1]})
      if (fd >= 0) ::close(fd);
    return nullptr;
  }
  // The child gets the read end of one pipe as its input and the write end of the other as its
  // output; the ends the host keeps are closed on exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int status = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // posix_spawn returns its error number instead of setting errno.
  if (status != 0) {
    if (error) *error = program + ": " + std::strerror(status);
    ::close(input[1]);
    ::close(output[0]);
    return nullptr;
  }
  return std::unique_ptr<PromoServerProcess>(new PromoServerProcess(child, input[1], output[0]));
}

PromoServerProcess::PromoServerProcess(pid_t child, int input, int output)
    : child_(child), input_(input), output_(output) {}

PromoServerProcess::~PromoServerProcess() {
  endNow();
  int status = 0;
  // Waiting reaps the child, which would otherwise stay a zombie; a signal can interrupt the wait,
  // so it is repeated.
  while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
}

void PromoServerProcess::endNow() {
  // The server keeps nothing worth a clean stop: it is ended at once.
  if (input_ >= 0) ::kill(child_, SIGTERM);
  // Leaves input_ at -1, so a second call, such as the destructor's, sends no second signal.
  closeIfOpen(input_);
  closeIfOpen(output_);
}

std::string PromoServerProcess::waitForBaseUrl(std::chrono::milliseconds timeout,
                                               std::string* error) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (baseUrl_.empty()) {
    const size_t end = received_.find('\n');
    if (end != std::string::npos) {
      const std::string line = received_.substr(0, end);
      received_.erase(0, end + 1);
      // Other lines are dropped. The array size counts the closing NUL, hence the -1.
      if (line.rfind(kListening, 0) == 0) baseUrl_ = line.substr(sizeof kListening - 1);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{output_, POLLIN, 0};
    // A negative timeout would make poll wait without end, so time already used up becomes 0.
    const int polled =
        output_ < 0 ? 0 : ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (polled < 0 && errno == EINTR) continue;
    char buffer[256];
    const ssize_t got = polled > 0 ? ::read(output_, buffer, sizeof buffer) : 0;
    if (got <= 0) {
      if (error) *error = polled == 0 ? "it did not start listening in time" : "it ended";
      return {};
    }
    received_.append(buffer, static_cast<size_t>(got));
  }
  return baseUrl_;
}
