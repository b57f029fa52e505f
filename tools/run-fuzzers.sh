#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/fuzz_*.cpp) with clang and runs each for its
# share of SECONDS. Prints executions and coverage per target; exits nonzero when any
# target crashes, breaks its contract, trips a sanitizer, times out or runs out of memory.
#
#   tools/run-fuzzers.sh SECONDS        (FUZZ_BUILD_DIR picks the build, default build-fuzz)
#
# The corpus each target grows is kept in the build directory, so longer runs build on
# earlier ones; tests/fuzz/<target>/ holds the hand-made seeds and is never written.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
total=${1:?usage: tools/run-fuzzers.sh SECONDS}
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=$(nproc)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSTEINKETTE_FUZZ=ON -DSTEINKETTE_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"$jobs" >/dev/null

targets=()
for source in tests/fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  targets+=("${name#fuzz_}")
done
each=$((total / ${#targets[@]}))
[ "$each" -ge 1 ] || each=1

# Raw pictures are read by size: let inputs grow past the 64000 and 44800 bytes.
max_len() {
  case $1 in
    picture) echo 66000 ;;
    board_picture) echo 46000 ;;
    *) echo 8192 ;;
  esac
}

failed=0
printf '%-14s %10s %8s %8s  %s\n' target executions cov ft result
for t in "${targets[@]}"; do
  corpus="$root/$build/corpus/$t"
  artifacts="$root/$build/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  log="$root/$build/fuzz-$t.log"
  result=ok
  # Paths are absolute: the targets work in a directory of their own.
  if ! "$build/fuzz_$t" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "$root/tests/fuzz/$t" >"$log" 2>&1; then
    result=FAILED
    failed=1
  fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  printf '%-14s %10s %8s %8s  %s\n' "$t" "${execs:--}" "${cov:--}" "${ft:--}" "$result"
  if [ "$result" != ok ]; then
    echo "---- $t: last lines of $log (inputs kept in $artifacts)"
    tail -n 40 "$log"
  fi
done
exit "$failed"
