// SPDX-License-Identifier: MIT
// What label text costs: the first text of a run (fontconfig's start, the faces opened, the
// first shaping), printed once with the memory it took, then laying out and rasterising the
// texts the game draws from the promotion server.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/render/text.h"

namespace {

using namespace engine;

double residentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

RenderedText draw(const std::string& text, float size, float wrap = 0) {
  TextStyle style;
  style.size = size;
  style.wrapWidth = wrap;
  return renderText(text, style);
}

void BM_LatinName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(draw("Hair Salon Stars", 22).width);
}
BENCHMARK(BM_LatinName)->Unit(benchmark::kMicrosecond);

// Names in six scripts, each in its own label, as the more-games panel shows them.
void BM_NamesOfSixScripts(benchmark::State& state) {
  const char* names[] = {"Star Salon",   "Café Crème",   "Звёздный салон",
                         "صالون النجوم", "סלון הכוכבים", "明星沙龙"};
  for (auto _ : state) {
    for (const char* name : names) benchmark::DoNotOptimize(draw(name, 22).width);
  }
}
BENCHMARK(BM_NamesOfSixScripts)->Unit(benchmark::kMicrosecond);

// A policy-sized text (about 6 KB) wrapped to the policy box.
void BM_PolicyParagraphs(benchmark::State& state) {
  std::string policy;
  while (policy.size() < 6000) {
    policy +=
        "We respect your privacy. The game stores your progress on this device only and "
        "asks a grown-up before anything leaves the game.\n";
  }
  for (auto _ : state) benchmark::DoNotOptimize(draw(policy, 20, 600).height);
}
BENCHMARK(BM_PolicyParagraphs)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const double before = residentMB();
  const auto start = std::chrono::steady_clock::now();
  const int width = draw("Encore", 24).width;
  const auto latin = std::chrono::steady_clock::now();
  draw("明星沙龙 صالون", 24);
  const auto fallback = std::chrono::steady_clock::now();
  const auto ms = [](auto from, auto to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  std::printf("first text (fontconfig, default face): %.2f ms, %.2f MB resident (width %d)\n",
              ms(start, latin), residentMB() - before, width);
  std::printf("first fallback text (a second face found): %.2f ms, %.2f MB resident in all\n",
              ms(latin, fallback), residentMB() - before);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
