#!/usr/bin/env bash
# The Windows lane: steinkette.exe cross-built with mingw-w64, its figures measured and
# every test run under wine on a private Xvfb, the player's zip made.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=$(nproc)
build=$root/build-windows

echo "== Windows libraries"
tools/windows-deps.sh "$build/deps"

# The Linux build to compare the session with: the native lane's when it is there.
native=$root/build
if [ ! -f "$native/CMakeCache.txt" ]; then
  native=$build/native
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTEINKETTE_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target steinkette-headless data >/dev/null

echo "== Windows build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DSTEINKETTE_WINDOWS_PREFIX="$build/deps" -DCMAKE_BUILD_TYPE=Release \
  -DSTEINKETTE_BENCH=OFF -DSTEINKETTE_NATIVE_BUILD="$native" >/dev/null
cmake --build "$build" -j"$jobs"

# One wine server for the whole lane, and an X server for the windows.
export WINEPREFIX=$build/wine/prefix WINEDEBUG=-all
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
exec 8< <(Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>&1 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&8
read -r display <&8
export DISPLAY=:$display
wineserver -p

echo "== Windows figures"
python3 bench/windows_figures.py "$build"

echo "== Windows tests"
cd "$build"
ctest -j"$jobs" --output-on-failure --timeout 600
