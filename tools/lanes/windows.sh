#!/usr/bin/env bash
# The Windows lane: steinkette.exe cross-built with mingw-w64, its figures measured and
# every test run under wine on a private Xvfb, the player's zip made. The figures and the
# tests both run, whatever the other found.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
. tools/lanes/steps.sh
. tools/ensure-packages.sh
ensure_packages $(lane_packages windows) || exit 1
jobs=${STEINKETTE_JOBS:-$(nproc)}
export STEINKETTE_JOBS=$jobs
build=$root/build-windows

step "Windows libraries" tools/windows-deps.sh "$build/deps" || finish_lane

# The Linux build to compare the session with: the native lane's when it is there.
native=$root/build
linux() {
  if [ ! -f "$native/CMakeCache.txt" ]; then
    native=$build/native
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEINKETTE_BENCH=OFF >/dev/null ||
      return 1
  fi
  cmake --build "$native" -j"$jobs" --target steinkette-headless data >/dev/null
}
step "Linux build to compare with" linux

windows() {
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DSTEINKETTE_WINDOWS_PREFIX="$build/deps" -DCMAKE_BUILD_TYPE=Release \
    -DSTEINKETTE_BENCH=OFF -DSTEINKETTE_NATIVE_BUILD="$native" >/dev/null &&
    cmake --build "$build" -j"$jobs"
}
step "Windows build" windows || finish_lane

# An X server for the windows, and one wine server for the whole lane. Wine takes its
# screen's size from this display, so it has the size of the tests' own displays.
export WINEPREFIX=$build/wine/prefix WINEDEBUG=-all
display_file=$build/xvfb.display
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display() {
  rm -f "$display_file"
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -nolisten tcp -noreset 9>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -1 "$display_file")
  # The build's wine server (it ran the data builder, without a display) goes first.
  wineserver -k 2>/dev/null || true
  wineserver -p || return 1
  # Wine's desktop comes up with the first window; let that be on this display, once.
  timeout 60 "$build/wine/wine-run" "$build/steinkette-probe.exe" delay 1 1 >/dev/null 2>&1 || true
}
step "X server and wine server" display || finish_lane

step "Windows figures" python3 bench/windows_figures.py "$build"
# The computer's games are the same games on every host (the native lane plays 20 a
# pairing); under wine every file the game opens costs milliseconds, so 10 a pairing.
step "Windows tests" bash -c 'cd "$1" && STEINKETTE_OPPONENT_GAMES=10 ctest -j"$2" --output-on-failure --timeout 900' _ "$build" "$jobs"
finish_lane
