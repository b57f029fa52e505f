// The opening dissolve of the first title picture over the board picture: how long it
// lasts on the machine clock (counters emulated_s_*; about 3 s is the aim) and what one
// dissolve costs in real time. Run from anywhere with STEINKETTE_DATA_DIR set to the
// built data files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "display/loaders.h"
#include "display/surfaces.h"
#include "display/video.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/program.h"
#include "base/random.h"
#include "title/title_transitions.h"

static void DissolveFirstTitlePicture(benchmark::State& state) {
  const char* data = std::getenv("STEINKETTE_DATA_DIR");
  if (data == nullptr) {
    state.SkipWithError("set STEINKETTE_DATA_DIR to the built data files");
    return;
  }
  std::filesystem::current_path(data);
  uint32_t seed = 0;
  double total = 0, shortest = 1e9, longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessOptions options;
    options.Seed = ++seed;
    HeadlessConsoleMuted = true;
    HeadlessStart(options);
    SetGraphicsMode();
    ProgramState = 0;
    RandSeed = seed * 7919u;
    LoadBoardPicture("brett.tsk", BackgroundBuffer);
    LoadBoardPicture("name1.tsk", BackgroundBuffer);
    uint64_t start = PcClockUs();
    state.ResumeTiming();
    DissolveIn();
    double seconds = static_cast<double>(PcClockUs() - start) / 1e6;
    total += seconds;
    shortest = std::min(shortest, seconds);
    longest = std::max(longest, seconds);
  }
  state.counters["emulated_s_mean"] = total / static_cast<double>(seed);
  state.counters["emulated_s_min"] = shortest;
  state.counters["emulated_s_max"] = longest;
}
BENCHMARK(DissolveFirstTitlePicture)->Iterations(40)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
