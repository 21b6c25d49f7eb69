// SPDX-License-Identifier: MIT
// The painting pass: a full drag across a 512 × 512 canvas with interpolation, 60 finger moves
// over 20 passes (three moves a pass, as a 60 Hz touch screen feeds a 20 Hz pass), for each rule
// and for brush radii 10, 25, 50 and 80: the engine, the plain loop as the pass is defined
// (x outer, y inner), the same plain loop rows first, and a row-by-row copy of exactly the
// pixels each pass paints (every pixel once, one memcpy per run of a row). Times are given per
// distinct pixel painted: repeated visits of one pixel in a pass are the painter's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "game/toolkit/draw_stroke.h"
#include "game/toolkit/stamp_painter.h"
#include "tests/game/toolkit/reference_painter.h"

namespace {

constexpr int kSize = 512;
constexpr int kPasses = 20;
constexpr int kMovesPerPass = 3;
constexpr int kRadii[] = {10, 25, 50, 80};
constexpr DRAWTYPE kRules[] = {DRAW_COPY, DRAW_COVER, DRAW_CLEAR};

// One run of distinct painted pixels in a row: the byte offset and the byte count.
struct Run {
  size_t offset;
  size_t bytes;
};

struct Workload {
  int radius = 0;
  std::vector<std::vector<DrawRect>> passes;
  std::vector<std::vector<Run>> runs;  // per pass, the rows' runs of painted pixels
  std::vector<uint8_t> start;
  std::vector<uint8_t> source;
  int64_t visits = 0;    // pixel visits over all passes
  int64_t distinct = 0;  // distinct pixels of each pass, summed over the passes
};

// The pixels one pass paints, counted with and without repeats, and their runs row by row.
void countPass(const std::vector<DrawRect>& rects, int radius, Workload& w) {
  std::vector<uint8_t> hit(size_t(kSize) * kSize, 0);
  for (const DrawRect& r : rects)
    for (int64_t x = r.minX; x <= r.maxX; ++x)
      for (int64_t y = r.minY; y <= r.maxY; ++y) {
        if (x < 0 || x >= kSize || y < 1 || y > kSize) continue;
        const int64_t dx = x - r.centerX, dy = y - r.centerY;
        if (r.isRound && dx * dx + dy * dy >= int64_t{radius} * radius) continue;
        ++w.visits;
        hit[size_t(x + kSize * (kSize - y))] = 1;
      }
  std::vector<Run>& runs = w.runs.emplace_back();
  for (size_t i = 0; i < hit.size();) {
    if (!hit[i]) {
      ++i;
      continue;
    }
    const size_t first = i;
    while (i < hit.size() && hit[i] && (i == first || i % kSize != 0)) ++i;
    runs.push_back({first * 4, (i - first) * 4});
    w.distinct += int64_t(i - first);
  }
}

Workload makeWorkload(DRAWTYPE rule, int radius) {
  Workload w;
  w.radius = radius;
  engine::Random rng(512);
  w.start.resize(size_t(kSize) * kSize * 4);
  w.source.resize(w.start.size());
  for (uint8_t& b : w.start) b = static_cast<uint8_t>(rng.next());
  for (uint8_t& b : w.source) b = static_cast<uint8_t>(rng.next());
  // Left to right across the middle, drifting 40 units upward, on fractional points.
  const engine::Vec2 from{0.3f, 236.6f};
  const engine::Vec2 to{511.7f, 276.2f};
  const int moves = kPasses * kMovesPerPass;
  engine::Vec2 last = from;
  w.passes.resize(kPasses);
  w.passes[0].push_back(makeDiscStamp(from, radius));
  for (int i = 1; i <= moves; ++i) {
    const float t = float(i) / float(moves);
    const engine::Vec2 point = from + (to - from) * t;
    appendMoveStamps(last, point, radius, rule, true, w.passes[(i - 1) / kMovesPerPass]);
    last = point;
  }
  for (const auto& pass : w.passes) countPass(pass, radius, w);
  return w;
}

const Workload& workload(DRAWTYPE rule, int radius) {
  static std::map<std::pair<int, int>, Workload> all;
  auto key = std::make_pair(int(rule), radius);
  auto found = all.find(key);
  if (found == all.end()) found = all.emplace(key, makeWorkload(rule, radius)).first;
  return found->second;
}

enum class Painter { Engine, Plain, PlainRows };

void paintDrag(benchmark::State& state, DRAWTYPE rule, int radius, Painter which) {
  const Workload& w = workload(rule, radius);
  std::vector<uint8_t> canvas = w.start;
  StampPainter painter;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(canvas.data(), w.start.data(), canvas.size());
    state.ResumeTiming();
    for (const auto& pass : w.passes) {
      switch (which) {
        case Painter::Engine:
          benchmark::DoNotOptimize(painter.paint(
              rule, radius, pass, {canvas.data(), canvas.size(), kSize, kSize}, w.source));
          break;
        case Painter::Plain:
          benchmark::DoNotOptimize(
              referencePaint(rule, radius, pass, kSize, kSize, canvas, w.source));
          break;
        case Painter::PlainRows:
          benchmark::DoNotOptimize(
              referencePaint<true>(rule, radius, pass, kSize, kSize, canvas, w.source));
          break;
      }
    }
    benchmark::ClobberMemory();
  }
}

// Each pass's distinct pixels copied from the source, one memcpy per run of a row.
void copyRows(benchmark::State& state, DRAWTYPE rule, int radius) {
  const Workload& w = workload(rule, radius);
  std::vector<uint8_t> canvas = w.start;
  for (auto _ : state) {
    for (const auto& runs : w.runs) {
      for (const Run& run : runs)
        std::memcpy(canvas.data() + run.offset, w.source.data() + run.offset, run.bytes);
      benchmark::ClobberMemory();
    }
  }
}

const char* ruleName(DRAWTYPE rule) {
  return rule == DRAW_COPY ? "copy" : rule == DRAW_COVER ? "cover" : "clear";
}

std::string runName(const char* what, DRAWTYPE rule, int radius) {
  return std::string(what) + "/" + ruleName(rule) + "/r" + std::to_string(radius);
}

// Keeps the mean real time of every run for the summary; with --benchmark_repetitions, the
// mean over the repetitions.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if ((run.run_type == Run::RT_Iteration && !averaged.contains(run.run_name.str())) || mean) {
        if (run.iterations > 0)
          seconds[run.run_name.str()] = run.real_accumulated_time / double(run.iterations);
      }
      if (mean) averaged.insert(run.run_name.str());
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::set<std::string> averaged;
  std::map<std::string, double> seconds;

 private:
  using Run = benchmark::BenchmarkReporter::Run;
};

}  // namespace

int main(int argc, char** argv) {
  for (int radius : kRadii) {
    for (DRAWTYPE rule : kRules) {
      benchmark::RegisterBenchmark(runName("engine", rule, radius).c_str(), paintDrag, rule, radius,
                                   Painter::Engine);
      benchmark::RegisterBenchmark(runName("plain", rule, radius).c_str(), paintDrag, rule, radius,
                                   Painter::Plain);
      benchmark::RegisterBenchmark(runName("plain-rows", rule, radius).c_str(), paintDrag, rule,
                                   radius, Painter::PlainRows);
      benchmark::RegisterBenchmark(runName("copy-rows", rule, radius).c_str(), copyRows, rule,
                                   radius);
    }
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\nPer distinct pixel painted (each pixel a pass paints counted once):\n");
  std::printf("%-6s %6s %9s %9s %10s %10s %10s %10s %9s %9s %9s\n", "rule", "radius", "distinct",
              "visits", "engine ns", "plain ns", "rows ns", "copy ns", "plain/en", "rows/en",
              "en/copy");
  for (int radius : kRadii) {
    for (DRAWTYPE rule : kRules) {
      const Workload& w = workload(rule, radius);
      auto nanoseconds = [&](const char* what) {
        const auto it = collector.seconds.find(runName(what, rule, radius));
        return it == collector.seconds.end() ? 0.0 : it->second * 1e9 / double(w.distinct);
      };
      const double engine = nanoseconds("engine"), plain = nanoseconds("plain"),
                   rows = nanoseconds("plain-rows"), copy = nanoseconds("copy-rows");
      if (engine == 0 || copy == 0) continue;  // filtered out
      std::printf("%-6s %6d %9lld %9lld %10.3f %10.3f %10.3f %10.3f %9.2f %9.2f %9.2f\n",
                  ruleName(rule), radius, static_cast<long long>(w.distinct),
                  static_cast<long long>(w.visits), engine, plain, rows, copy,
                  plain > 0 ? plain / engine : 0.0, rows > 0 ? rows / engine : 0.0, engine / copy);
    }
  }
  std::printf(
      "plain/en, rows/en: speed-up over the plain loop (columns first, as defined; rows "
      "first);\nen/copy: engine time over a row-by-row copy of the same distinct pixels.\n");
  benchmark::Shutdown();
  return 0;
}
