// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "game/state/process_singletons.h"

// PingFen = rating. Offers the rating prompt on every third map visit of a run until the player
// accepts it once (the store key "has_pingfen").
class PingFenManager {
 public:
  static PingFenManager* getInstance();

  // Called each time the map is built; answers whether it opened the rating prompt.
  bool check_add_pingfen();
  // Called instead when another dialog has the map (a trophy award): the visit counts, but an
  // offer due on it waits for the next visit.
  void postpone_pingfen();
  // Whether the next map visit will open the rating prompt (unless a trophy award comes first).
  bool isOfferDue() const;

 private:
  PingFenManager() = default;
  friend PingFenManager* processSingleton<PingFenManager>();

  // Map visits since the last offer in this run (never stored).
  int32_t visits = 0;
};
