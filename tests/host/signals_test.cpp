// SPDX-License-Identifier: MIT
// The host as a program: signals end a headless run as its end does, and a file-size limit
// fails the settings write instead of killing the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A bound on waiting for something the child does; reached only when the child is broken.
constexpr std::chrono::seconds kPatience{60};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A headless run of the game on a data folder of its own. Its output comes through a pipe: a
// file could not grow under the file-size limit.
class HostRun {
 public:
  struct Limits {
    std::optional<rlim_t> fileSize;  // RLIMIT_FSIZE in bytes
    bool ignoreInterrupt = false;    // SIGINT ignored, as a shell leaves it for a background job
  };

  HostRun(const std::string& script, const Limits& limits) {
    char pattern[] = "/tmp/encore-signals-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    std::ofstream(folder_ / "script.txt") << script;
    const std::vector<std::string> arguments = {ENCORE_BINARY_DIR "/host/encore",
                                                "--headless",
                                                "--fixed-step",
                                                "--draw-every",
                                                "4",
                                                "--data-dir",
                                                (folder_ / "data").string(),
                                                "--script",
                                                (folder_ / "script.txt").string()};
    int channel[2];
    if (::pipe(channel) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) {
      ::close(channel[1]);
      reader_ = std::thread([this, from = channel[0]] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) > 0;) {
          std::lock_guard<std::mutex> hold(outputLock_);
          output_.append(buffer, size_t(got));
        }
        ::close(from);
      });
      return;
    }
    // The child: only async-signal-safe calls until exec.
    if (limits.fileSize) {
      // The soft limit only, so that it can be raised again from outside.
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = *limits.fileSize;
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (limits.ignoreInterrupt) ::signal(SIGINT, SIG_IGN);
    ::dup2(channel[1], STDOUT_FILENO);
    ::dup2(channel[1], STDERR_FILENO);
    ::close(channel[0]);
    ::close(channel[1]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ~HostRun() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  pid_t pid() const { return pid_; }
  std::string output() {
    std::lock_guard<std::mutex> hold(outputLock_);
    return output_;
  }
  std::string settings() const { return slurp(folder_ / "data" / "settings.txt"); }

  // Whether `text` appeared in the output before the child ended or the patience ran out.
  bool waitForOutput(const std::string& text) {
    for (auto until = Clock::now() + kPatience; Clock::now() < until;) {
      if (output().find(text) != std::string::npos) return true;
      if (exited()) return output().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // The child's wait status once it ended, or nothing when it is still running after `bound`.
  std::optional<int> waitForExit(std::chrono::seconds bound) {
    for (auto until = Clock::now() + bound; !exited() && Clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
  }

 private:
  bool exited() {
    int status = 0;
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }

  fs::path folder_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::thread reader_;
  std::mutex outputLock_;
  std::string output_;
};

// Agrees on the consent screen, then plays on for far longer than any test waits.
constexpr const char* kAgreeAndPlayOn =
    "wait 1\n"
    "tap MivoMainLayer/*/root/di/agree\n"
    "wait 100000\n";

// A signal ends the run within a few seconds, with the status of that signal's default action
// in the shell's terms (128 + the signal), even when the shell that started it ignores SIGINT.
TEST(HostSignals, SigintAndSigtermEndAHeadlessScriptedRunPromptlyWithItsSettingsWritten) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    HostRun run(kAgreeAndPlayOn, {.ignoreInterrupt = true});
    ASSERT_GT(run.pid(), 0);
    ASSERT_TRUE(run.waitForOutput("tap MivoMainLayer/*/root/di/agree")) << run.output();
    ASSERT_TRUE(run.waitForOutput("wait 100000")) << run.output();
    ::kill(run.pid(), signal);
    const std::optional<int> status = run.waitForExit(std::chrono::seconds(20));
    ASSERT_TRUE(status) << "still running after the signal:\n" << run.output();
    ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
    EXPECT_NE(run.settings().find("b yinsi_agree 1"), std::string::npos) << run.settings();
  }
}

// Under a file-size limit of 0 the consent tap's write fails (one line) instead of the
// process dying of SIGXFSZ. Once files may grow again (the limit raised from outside), the
// consent kept in memory is written: by the next retry or at the end of the run.
TEST(HostSignals, AFileSizeLimitFailsTheSettingsWriteAndTheValueIsWrittenOnceItLifts) {
  HostRun run(kAgreeAndPlayOn, {.fileSize = 0});
  ASSERT_GT(run.pid(), 0);
  ASSERT_TRUE(run.waitForOutput("wait 100000")) << run.output();
  ASSERT_TRUE(run.waitForOutput("File too large")) << run.output();
  EXPECT_FALSE(run.waitForExit(std::chrono::seconds(0))) << run.output();
  EXPECT_EQ(run.settings(), "");
  rlimit lifted{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &lifted), 0);
  ASSERT_EQ(::prlimit(run.pid(), RLIMIT_FSIZE, &lifted, nullptr), 0);
  ::kill(run.pid(), SIGINT);
  const std::optional<int> status = run.waitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(status) << run.output();
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGINT);
  EXPECT_NE(run.settings().find("b yinsi_agree 1"), std::string::npos) << run.output();
  const std::string output = run.output();
  size_t failures = 0;
  for (size_t at = output.find("settings: could not"); at != std::string::npos;
       at = output.find("settings: could not", at + 1)) {
    ++failures;
  }
  EXPECT_EQ(failures, 1u) << "one line for the failing write, however often it is retried";
}

}  // namespace
