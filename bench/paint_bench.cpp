// The painting pass: a full drag across a 512 × 512 canvas with a radius-50 brush and
// interpolation, 60 finger moves over 20 passes (three moves a pass, as a 60 Hz touch screen
// feeds a 20 Hz pass), for each rule: the engine, the plain reference loop, and memcpy of the
// same number of bytes. A painted pixel is one visit of the rule to one pixel (repeats counted,
// as the pass makes them); the table also gives the figures per distinct pixel of each pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "game/toolkit/draw_stroke.h"
#include "game/toolkit/stamp_painter.h"
#include "tests/game/toolkit/reference_painter.h"

namespace {

constexpr int kSize = 512;
constexpr int kRadius = 50;
constexpr int kPasses = 20;
constexpr int kMovesPerPass = 3;

struct Workload {
  std::vector<std::vector<DrawRect>> passes;
  std::vector<uint8_t> start;
  std::vector<uint8_t> source;
  int64_t visits = 0;           // pixel visits over all passes
  int64_t distinct = 0;         // distinct pixels of each pass, summed over the passes
  size_t largestPassBytes = 0;  // bytes of the pass with most visits
};

// Pixels of one pass that the rule visits, and how many of them are distinct.
void countPass(const std::vector<DrawRect>& rects, int64_t& visits, int64_t& distinct,
               size_t& bytes) {
  std::vector<uint8_t> hit(size_t(kSize) * kSize, 0);
  int64_t passVisits = 0;
  for (const DrawRect& r : rects)
    for (int64_t x = r.minX; x <= r.maxX; ++x)
      for (int64_t y = r.minY; y <= r.maxY; ++y) {
        if (x < 0 || x >= kSize || y < 1 || y > kSize) continue;
        const int64_t dx = x - r.centerX, dy = y - r.centerY;
        if (r.isRound && dx * dx + dy * dy >= int64_t{kRadius} * kRadius) continue;
        ++passVisits;
        uint8_t& h = hit[size_t(x + kSize * (kSize - y))];
        distinct += h == 0;
        h = 1;
      }
  visits += passVisits;
  bytes = std::max(bytes, size_t(passVisits) * 4);
}

Workload makeWorkload(DRAWTYPE rule) {
  Workload w;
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
  w.passes[0].push_back(makeDiscStamp(from, kRadius));
  for (int i = 1; i <= moves; ++i) {
    const float t = float(i) / float(moves);
    const engine::Vec2 point = from + (to - from) * t;
    appendMoveStamps(last, point, kRadius, rule, true, w.passes[(i - 1) / kMovesPerPass]);
    last = point;
  }
  for (const auto& pass : w.passes) countPass(pass, w.visits, w.distinct, w.largestPassBytes);
  return w;
}

const Workload& workload(DRAWTYPE rule) {
  static const std::map<DRAWTYPE, Workload> all = {{DRAW_COPY, makeWorkload(DRAW_COPY)},
                                                   {DRAW_COVER, makeWorkload(DRAW_COVER)},
                                                   {DRAW_CLEAR, makeWorkload(DRAW_CLEAR)}};
  return all.at(rule);
}

template <bool kReference>
void paintDrag(benchmark::State& state, DRAWTYPE rule) {
  const Workload& w = workload(rule);
  std::vector<uint8_t> canvas = w.start;
  StampPainter painter;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(canvas.data(), w.start.data(), canvas.size());
    state.ResumeTiming();
    for (const auto& pass : w.passes) {
      if constexpr (kReference) {
        benchmark::DoNotOptimize(
            referencePaint(rule, kRadius, pass, kSize, kSize, canvas, w.source));
      } else {
        benchmark::DoNotOptimize(painter.paint(
            rule, kRadius, pass, {canvas.data(), canvas.size(), kSize, kSize}, w.source));
      }
    }
    benchmark::ClobberMemory();
  }
}

// memcpy of every pass's painted bytes (or of its distinct pixels' bytes), one copy a pass.
template <bool kDistinct>
void memcpyDrag(benchmark::State& state, DRAWTYPE rule) {
  const Workload& w = workload(rule);
  std::vector<uint8_t> from(w.largestPassBytes, 1), into(w.largestPassBytes, 0);
  std::vector<size_t> bytes;
  for (const auto& pass : w.passes) {
    int64_t visits = 0, distinct = 0;
    size_t largest = 0;
    countPass(pass, visits, distinct, largest);
    bytes.push_back(size_t(kDistinct ? distinct : visits) * 4);
  }
  for (auto _ : state) {
    for (size_t n : bytes) {
      std::memcpy(into.data(), from.data(), n);
      benchmark::ClobberMemory();
    }
  }
}

const char* ruleName(DRAWTYPE rule) {
  return rule == DRAW_COPY ? "copy" : rule == DRAW_COVER ? "cover" : "clear";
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
};

}  // namespace

int main(int argc, char** argv) {
  for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
    const std::string name = ruleName(rule);
    benchmark::RegisterBenchmark(("engine/" + name).c_str(), paintDrag<false>, rule);
    benchmark::RegisterBenchmark(("reference/" + name).c_str(), paintDrag<true>, rule);
    benchmark::RegisterBenchmark(("memcpy/" + name).c_str(), memcpyDrag<false>, rule);
    benchmark::RegisterBenchmark(("memcpy-distinct/" + name).c_str(), memcpyDrag<true>, rule);
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\nPer painted pixel (one visit of the rule to one pixel, repeats counted):\n");
  std::printf("%-6s %9s %9s %11s %11s %11s %9s %9s | %9s %11s %9s\n", "rule", "visits", "distinct",
              "engine ns", "ref ns", "memcpy ns", "eng/mcp", "ref/eng", "eng ns/px", "mcp ns/px",
              "eng/mcp");
  for (DRAWTYPE rule : {DRAW_COPY, DRAW_COVER, DRAW_CLEAR}) {
    const std::string name = ruleName(rule);
    const Workload& w = workload(rule);
    auto nanoseconds = [&](const std::string& what) {
      const auto it = collector.seconds.find(what + "/" + name);
      return it == collector.seconds.end() ? 0.0 : it->second * 1e9;
    };
    const double engine = nanoseconds("engine"), reference = nanoseconds("reference"),
                 copy = nanoseconds("memcpy"), copyDistinct = nanoseconds("memcpy-distinct");
    if (engine == 0 || copy == 0 || copyDistinct == 0) continue;  // filtered out
    const double visits = double(w.visits), distinct = double(w.distinct);
    std::printf("%-6s %9lld %9lld %11.3f %11.3f %11.3f %9.2f %9.2f | %9.3f %11.3f %9.2f\n",
                name.c_str(), static_cast<long long>(w.visits), static_cast<long long>(w.distinct),
                engine / visits, reference / visits, copy / visits, engine / copy,
                reference / engine, engine / distinct, copyDistinct / distinct,
                engine / copyDistinct);
  }
  std::printf(
      "eng/mcp: engine time over memcpy of the same bytes; ref/eng: speed-up over the plain "
      "loop.\nRight of |: per distinct pixel of each pass (every pixel a pass paints counted "
      "once).\n");
  benchmark::Shutdown();
  return 0;
}
