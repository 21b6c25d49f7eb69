// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/promo_fault.h"

// A stand-in for the promotion server: serves the policy text, the three application lists and
// their icons from the fixture folder (see assets/fixtures/promo/README.md) on 127.0.0.1, on a
// port the system picks. Faults can be injected for tests. Thread-safe.
class PromoServer {
 public:
  using Fault = PromoFault;
  static bool faultNamed(const std::string& name, Fault& fault) {
    return promoFaultNamed(name, fault);
  }

  // The committed fixtures of the source tree.
  static std::string defaultFixtureFolder();

  explicit PromoServer(std::string fixtureFolder = defaultFixtureFolder());
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  // Binds 127.0.0.1:`port` (0: a free port the system picks) and serves on a thread of its
  // own; false (after a log line) when the port cannot be bound. A server starts once.
  bool start(int port = 0);
  // Stops serving; requests being delayed are answered at once. Also done by the destructor.
  void stop();

  // Icons are the pictures NAME.png of this folder (the content tree's "promo/icons"); a name
  // without a picture there gets a plain disc drawn in a colour taken from the name.
  void setIconFolder(std::string folder);

  int port() const;
  // "http://127.0.0.1:PORT/", the base address the game's paths are appended to.
  std::string baseUrl() const;

  // The next `count` requests whose target (path and query) contains `targetPart` get `fault`;
  // a negative count means every one from now on. Faults apply in the order injected.
  void injectFault(Fault fault, int count, const std::string& targetPart = {});
  // Every later request waits this long before it is answered (0: no delay).
  void setDelay(std::chrono::milliseconds delay);
  void clearFaults();

  // The targets (path and query) of every request received, in order.
  std::vector<std::string> requests() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
