// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The fixture promotion server (encore-promo-server) running as a child process. The child
// serves until this object closes its standard input; a host that dies closes it too.
class PromoServerProcess {
 public:
  // Starts `program` with `arguments`; null (with the reason in `error`) when it cannot start.
  static std::unique_ptr<PromoServerProcess> spawn(const std::string& program,
                                                   const std::vector<std::string>& arguments,
                                                   std::string* error = nullptr);
  // Ends the child and waits for it.
  ~PromoServerProcess();
  // Ends the child without waiting for it: for a host about to end itself.
  void endNow();
  PromoServerProcess(const PromoServerProcess&) = delete;
  PromoServerProcess& operator=(const PromoServerProcess&) = delete;

  // The server's base address once it listens; empty (with the reason in `error`) when it ends
  // or says nothing within `timeout`. Asked again, answers the same.
  std::string waitForBaseUrl(std::chrono::milliseconds timeout, std::string* error = nullptr);

 private:
  PromoServerProcess(pid_t child, int input, int output);

  pid_t child_;
  int input_;   // the child's standard input (written end)
  int output_;  // the child's standard output (read end)
  std::string baseUrl_;
  std::string received_;
};
