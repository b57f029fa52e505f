#!/usr/bin/env bash
# The Linux lane: once with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# fuzz targets for a bounded time, then the regular build. Every step runs, whatever
# the one before it found.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tools/lanes/steps.sh
. tools/ensure-packages.sh
ensure_packages $(lane_packages native) || exit 1
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitizer() {
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSTEINKETTE_SANITIZE=ON \
    -DSTEINKETTE_BENCH=OFF >/dev/null &&
    cmake --build build-sanitize -j"$jobs" &&
    (cd build-sanitize && ctest -j"$jobs" --output-on-failure --timeout 1200)
}

regular() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build build -j"$jobs" &&
    (cd build && ctest -j"$jobs" --output-on-failure --timeout 900)
}

step "Sanitizer build" sanitizer
if [ -x tools/run-fuzzers.sh ]; then
  step "Fuzzing" tools/run-fuzzers.sh "${STEINKETTE_FUZZ_SECONDS:-60}"
fi
step "Regular build" regular
finish_lane
