#!/usr/bin/env bash
# The Linux lane: once with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# fuzz targets for a bounded time, then the regular build.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Sanitizer build"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSTEINKETTE_SANITIZE=ON \
  -DSTEINKETTE_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest -j"$jobs" --output-on-failure --timeout 1200)

if [ -x tools/run-fuzzers.sh ]; then
  echo "== Fuzzing"
  tools/run-fuzzers.sh "${STEINKETTE_FUZZ_SECONDS:-60}"
fi

echo "== Regular build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cd build
ctest -j"$jobs" --output-on-failure --timeout 900
