// How long the computer takes for one decision, over the positions of
// bench/opponent_positions.h, each decided over and over. Counters: the mean and the
// longest single decision in microseconds (the budget is 2000), the slowest position (its
// quickest of several runs, free of interruptions), and the most positions one decision
// valued. bench/web/opponent_decision.cpp measures the same under node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/opponent_positions.h"

namespace {

void OneDecision(benchmark::State& state) {
  static const std::vector<OpponentPosition> positions = OpponentBenchPositions();
  size_t i = 0;
  double longest = 0, total = 0, mostLeaves = 0;
  // Each position's quickest run is its own cost, free of the machine's interruptions.
  std::vector<double> quickest(positions.size(), 1e18);
  long n = 0;
  for (auto _ : state) {
    size_t k = i++ % positions.size();
    const OpponentPosition& p = positions[k];
    auto t0 = std::chrono::steady_clock::now();
    OpponentMove move = DecideMove(p, 1);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(move);
    double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    longest = std::max(longest, us);
    quickest[k] = std::min(quickest[k], us);
    mostLeaves = std::max(mostLeaves, static_cast<double>(DecisionLeaves()));
    total += us;
    ++n;
  }
  state.counters["positions"] = static_cast<double>(positions.size());
  state.counters["mean_us"] = total / static_cast<double>(n);
  state.counters["longest_us"] = longest;
  state.counters["slowest_position_us"] = *std::max_element(quickest.begin(), quickest.end());
  state.counters["most_leaves"] = mostLeaves;
}
BENCHMARK(OneDecision)->Iterations(23700);

}  // namespace

BENCHMARK_MAIN();
