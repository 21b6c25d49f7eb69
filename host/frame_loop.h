// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"
#include "host/options.h"

namespace host {

// The length of each frame: exactly 1/60 s with a fixed step, otherwise the real time since
// the previous frame (at most 0.1 s, so a stall does not leap the game ahead), waiting first
// so that frames come at 60 a second.
class FramePacer {
 public:
  explicit FramePacer(bool fixedStep);
  float next();

 private:
  bool fixedStep_;
  uint64_t last_ = 0;
};

// The --screenshot-at requests: each is taken from the first frame drawn at or after its time.
class Screenshots {
 public:
  explicit Screenshots(std::vector<Screenshot> requests);
  // Before drawing the frame that shows game time `frameTime`: asks `renderer` to capture it
  // for every request due by then.
  void arm(double frameTime, engine::Renderer& renderer);
  // Requests not written (never due, or the file could not be written); each is reported.
  int reportMissing() const;

 private:
  struct Request {
    Screenshot shot;
    bool armed = false;
    bool written = false;
  };
  std::vector<Request> requests_;
};

}  // namespace host
