#pragma once

#include "game/state/process_singletons.h"

// The rating prompt offered on the map from time to time.
class PingFenManager {
 public:
  static PingFenManager* getInstance();

  // Called each time the map is built; answers whether it opened the rating prompt.
  bool check_add_pingfen();

 private:
  PingFenManager() = default;
  friend PingFenManager* processSingleton<PingFenManager>();
};
