// SPDX-License-Identifier: MIT
#include "host/signals.h"

#include <signal.h>

#include <initializer_list>

namespace host {
namespace {

volatile sig_atomic_t stopSignalSeen = 0;

void askToStop(int signal) {
  stopSignalSeen = signal;
}

}  // namespace

void installSignalHandlers() {
  struct sigaction stop {};
  stop.sa_handler = askToStop;
  sigemptyset(&stop.sa_mask);
  // The next one gets the default action: a run stuck somewhere still ends at a second Ctrl+C.
  stop.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &stop, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int stopSignal() {
  return stopSignalSeen;
}

}  // namespace host
