// SPDX-License-Identifier: MIT
// How long a screen switch holds the main thread: for every screen of the game, the longest
// frame of a switch behind the loading view (the frame that builds the screen, after the cover's
// waits, frames paced as on a device), and the frame of a direct switch (no loading view), both
// starting from purged caches as the switch leaves them. Frames are drawn by the headless
// renderer, so the figures include the texture uploads and the first draw of the new screen (the
// rasteriser's threads are not waited for). Wall and main-thread CPU times, each the median of
// several switches; "decoded in it" counts the pictures that frame still had to decode itself
// (the rest came decoded from the worker threads). A new screen is one line in kScreens.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "engine/services/settings.h"
#include "game/app/current_scene.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "tests/game/support/game_harness.h"

namespace {

struct Screen {
  const char* name;
  CURRENTSCENE scene;
  bool direct;  // the game switches to it without the loading view
};

constexpr Screen kScreens[] = {
    {"logo", SCENE_LOGO, true},
    {"home", SCENE_HOME, false},
    {"map", SCENE_MAP, false},
    {"face care", SCENE_MASK, false},
    {"makeup", SCENE_MAKEUP, false},
    {"guitar", SCENE_GUITAR, false},
    {"microphone", SCENE_MICROPHONE, false},
    {"dress-up", SCENE_DRESSUP, false},
    {"trophies", SCENE_TROPHY, false},
    {"show", SCENE_SHOW, false},
};

constexpr int kRuns = 5;
constexpr float kFrame = 1.0f / 60;
constexpr std::chrono::microseconds kFramePeriod{16667};

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Frame {
  double ms = 0;
  double cpuMs = 0;
  double drawCpuMs = 0;  // of it, drawing: the uploads and the draw of the scene
  size_t decoded = 0;    // pictures the frame had to decode itself
};

// The main thread's CPU time of the last frame's drawing, set by the frame renderer main()
// installs.
double lastDrawCpuMs = 0;

// Asks for the switch with `tap` in the first frame, steps `frames` frames, 60 a second of real
// time as a device shows them (the workers decode the next screen's pictures in the time the
// cover's waits really last), and returns the one of most CPU time. The native advert of the map
// closes after a second, as the platform does.
Frame longestFrame(int frames, const std::function<void()>& tap) {
  engine::Runtime& runtime = engine::Runtime::instance();
  engine::TextureCache& cache = engine::TextureCache::instance();
  Frame longest;
  for (int i = 0; i < frames; ++i) {
    if (i == 60) MivoSDKManager::onNativeClose();
    const size_t decodedBefore = cache.getDecodedOnRequestCount();
    const Clock::time_point start = Clock::now();
    const double cpuStart = threadCpuMilliseconds();
    if (i == 0) tap();  // the switch starts in the frame of the tap that asks for it
    runtime.step(kFrame);
    const double ms = milliseconds(start, Clock::now());
    const double cpuMs = threadCpuMilliseconds() - cpuStart;
    if (cpuMs > longest.cpuMs)
      longest = {ms, cpuMs, lastDrawCpuMs, cache.getDecodedOnRequestCount() - decodedBefore};
    std::this_thread::sleep_until(start + kFramePeriod);
  }
  return longest;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  GameHarness game(GameHarness::Options{.headlessRenderer = true});
  engine::Settings::instance().setBool("yinsi_agree", true);
  game.launch();
  game.advance(1);
  MivoScreenManager* screens = MivoScreenManager::getInstance();
  engine::Runtime::instance().setFrameRenderer([](engine::Renderer& target, engine::Scene& scene) {
    const double start = threadCpuMilliseconds();
    engine::Runtime::instance().drawFrame(target, scene);
    lastDrawCpuMs = threadCpuMilliseconds() - start;
  });

  // Directly, from caches purged as a switch leaves them: an empty screen first, so that
  // nothing holds the pictures any more.
  std::vector<double> direct, directCpu;
  for (const Screen& screen : kScreens) {
    std::vector<double> runs, cpuRuns;
    for (int run = 0; run < kRuns; ++run) {
      screens->changeScene(SCENE_NONE, false);
      engine::Runtime::instance().step(kFrame);
      engine::Runtime::instance().purgeCachedData();
      const Clock::time_point start = Clock::now();
      const double cpuStart = threadCpuMilliseconds();
      screens->changeScene(screen.scene, false);
      engine::Runtime::instance().step(kFrame);
      runs.push_back(milliseconds(start, Clock::now()));
      cpuRuns.push_back(threadCpuMilliseconds() - cpuStart);
    }
    direct.push_back(median(runs));
    directCpu.push_back(median(cpuRuns));
  }
  // Behind the loading view: the old screen goes, the caches are purged, the new one is built
  // 0.6 s + the wait later.
  std::vector<double> covered, coveredCpu, coveredDraw;
  std::vector<size_t> decoded;
  for (const Screen& screen : kScreens) {
    std::vector<double> runs, cpuRuns, drawRuns;
    size_t mostDecoded = 0;
    for (int run = 0; run < kRuns; ++run) {
      const Frame frame = longestFrame(150, [&] { screens->changeScene(screen.scene, true); });
      runs.push_back(frame.ms);
      cpuRuns.push_back(frame.cpuMs);
      drawRuns.push_back(frame.drawCpuMs);
      mostDecoded = std::max(mostDecoded, frame.decoded);
    }
    covered.push_back(median(runs));
    coveredCpu.push_back(median(cpuRuns));
    coveredDraw.push_back(median(drawRuns));
    decoded.push_back(mostDecoded);
  }

  std::printf("%-12s %10s %10s %14s %14s %10s %10s\n", "screen", "cover ms", "cover CPU",
              "of it drawing", "decoded in it", "direct ms", "direct CPU");
  bool allWithinAFrame = true;
  for (size_t i = 0; i < std::size(kScreens); ++i) {
    // Judged by the way the game reaches the screen, on the main thread's CPU time: the wall
    // time also counts whatever else the machine runs.
    allWithinAFrame =
        allWithinAFrame && (kScreens[i].direct ? directCpu[i] : coveredCpu[i]) <= 16.0;
    std::printf("%-12s %10.2f %10.2f %14.2f %14zu %10.2f %10.2f\n", kScreens[i].name, covered[i],
                coveredCpu[i], coveredDraw[i], decoded[i], direct[i], directCpu[i]);
  }
  std::printf("%s\n", allWithinAFrame
                          ? "every screen is built within 16 ms, the way the game switches to it"
                          : "some screen takes longer than 16 ms to build");
  return 0;
}
