#!/usr/bin/env bash
# The browser lane: Debian's emscripten, binaryen, Chromium and node; the data files
# from a host build; build-web/steinkette.html (one page, data embedded); the headless
# runner, the unit tests and the end-to-end tests as wasm under node; the pages in a
# real headless Chromium. Ends with one ctest run over all of it, which runs even when
# the browser test tools could not be set up (the browser tests then fail there).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=$(nproc)
. tools/lanes/steps.sh
. tools/ensure-packages.sh
ensure_packages $(lane_packages web) || exit 1

# Debian's emscripten runs its JavaScript tools with its own node modules, which a node
# from elsewhere does not find by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten writes into its cache: one in the build tree, on Debian's prebuilt system
# libraries.
build=$root/build-web
mkdir -p "$build/em-cache"
export EM_CACHE=$build/em-cache
system_cache=$(dirname "$(readlink -f "$(command -v emcc)")")/cache
[ -d "$system_cache" ] || system_cache=/usr/share/emscripten/cache
if [ -d "$system_cache/sysroot" ]; then
  ln -sfn "$system_cache/sysroot" "$EM_CACHE/sysroot"
  cp -f "$system_cache/sysroot_install.stamp" "$EM_CACHE/" 2>/dev/null || true
fi

host_data() {
  cmake -S . -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DSTEINKETTE_BENCH=OFF >/dev/null &&
    cmake --build "$build/host" -j"$jobs" --target data icons >/dev/null
}

page() {
  emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DSTEINKETTE_WEB_DATA_DIR="$build/host/data" -DSTEINKETTE_WEB_DEPS="$build/deps" >/dev/null &&
    cmake --build "$build" -j"$jobs" &&
    ls -l "$build/steinkette.html"
}

step "Data files and icons (host build)" host_data || finish_lane
step "wasm libraries" tools/web-deps.sh "$build/deps" || finish_lane
step "Page and node programs" page || finish_lane
step "Browser test tools" bash -c 'cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error'
step "Tests" bash -c 'cd "$1" && ctest -j"$2" --output-on-failure --timeout 900' _ "$build" "$jobs"
finish_lane
