// SPDX-License-Identifier: MIT
#include "host/frame_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/render/image.h"

namespace host {

namespace {
// Sets the pace of the host's frames and saves the requested screenshots. FramePacer waits out the
// rest of each 1/60 s and returns the step to advance. Screenshots passes due requests to the
// renderer, whose answers set the flags reportMissing reads.
constexpr float kFrame = 1.0f / 60;
// Game time is a sum of float steps; a request at exactly 1 s must match the 60th frame.
constexpr double kSlack = 1e-4;
}  // namespace

FramePacer::FramePacer(bool fixedStep) : fixedStep_(fixedStep) {}

float FramePacer::next() {
  if (fixedStep_) return kFrame;
  uint64_t frequency = SDL_GetPerformanceFrequency();
  // Zero marks the first call, which has no earlier frame to measure from.
  if (last_ == 0) {
    last_ = SDL_GetPerformanceCounter();
    return kFrame;
  }
  double elapsed = double(SDL_GetPerformanceCounter() - last_) / double(frequency);
  if (elapsed < kFrame) {
    // The cast drops the fraction: with 10.7 ms left it sleeps 10, and the loop below spins
    // through the rest.
    SDL_Delay(Uint32((kFrame - elapsed) * 1000));
    while (double(SDL_GetPerformanceCounter() - last_) / double(frequency) < kFrame) {
    }
  }
  uint64_t now = SDL_GetPerformanceCounter();
  float dt = float(double(now - last_) / double(frequency));
  last_ = now;
  // Caps the step after a stall: a 2 s pause advances the game by 0.1 s.
  return std::min(dt, 0.1f);
}

Screenshots::Screenshots(std::vector<Screenshot> requests) {
  for (Screenshot& shot : requests) requests_.push_back({std::move(shot)});
}

void Screenshots::arm(double frameTime, engine::Renderer& renderer) {
  for (Request& request : requests_) {
    if (request.armed || frameTime + kSlack < request.shot.at) continue;
    request.armed = true;
    // The callback keeps a reference into requests_, so that vector must not grow or move before
    // the renderer answers.
    renderer.saveFrame(request.shot.path, [&request, frameTime](bool written) {
      request.written = written;
      if (written) {
        std::printf("encore: screenshot of %.3f s written to %s\n", frameTime,
                    request.shot.path.c_str());
      }
    });
  }
}

int Screenshots::reportMissing() const {
  int missing = 0;
  for (const Request& request : requests_) {
    if (request.written) continue;
    ++missing;
    std::fprintf(stderr, "encore: no screenshot written to %s (%s)\n", request.shot.path.c_str(),
                 request.armed ? "the write failed" : "the game ended before its time");
  }
  return missing;
}

}  // namespace host
