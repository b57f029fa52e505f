// The computer's decision time in the wasm build, under node (no benchmark library
// there): every position of bench/opponent_positions.h decided 10 times; prints the
// mean and the longest single decision in microseconds, and the slowest position (its
// quickest of the 10 runs).
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/opponent_positions.h"

int main() {
  std::vector<OpponentPosition> positions = OpponentBenchPositions();
  double longest = 0, total = 0;
  long n = 0, mostLeaves = 0;
  // Each position's quickest run is its own cost, free of the machine's interruptions.
  std::vector<double> quickest(positions.size(), 1e18);
  for (int pass = 0; pass < 10; ++pass)
    for (size_t k = 0; k < positions.size(); ++k) {
      const OpponentPosition& p = positions[k];
      auto t0 = std::chrono::steady_clock::now();
      OpponentMove move = DecideMove(p, 1);
      auto t1 = std::chrono::steady_clock::now();
      if (move.Choice == OpponentChoice::Lay && move.Slot == 0) return 1;
      double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
      longest = std::max(longest, us);
      quickest[k] = std::min(quickest[k], us);
      mostLeaves = std::max(mostLeaves, DecisionLeaves());
      total += us;
      ++n;
    }
  std::printf("opponent decision (wasm): %zu positions, %ld decisions, mean %.1f us, longest %.1f us, "
              "slowest position %.1f us, most leaves %ld\n",
              positions.size(), n, total / static_cast<double>(n), longest,
              *std::max_element(quickest.begin(), quickest.end()), mostLeaves);
  return 0;
}
