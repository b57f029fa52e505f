#!/usr/bin/env bash
# The browser lane: Debian's emscripten, binaryen, Chromium and node; the data files
# from a host build; build-web/steinkette.html (one page, data embedded); the headless
# runner, the unit tests and the end-to-end tests as wasm under node; the pages in a
# real headless Chromium. Ends with one ctest run over all of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=$(nproc)
. tools/ensure-packages.sh
ensure_packages cmake make g++ python3 dpkg-dev emscripten binaryen chromium \
  libpng-dev nlohmann-json3-dev libcli11-dev googletest
# node and npm: Debian's, unless a node of another packaging (which brings its own npm)
# is there already.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  ensure_packages nodejs npm
fi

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

echo "== Data files and icons (host build)"
cmake -S . -B "$build/host" -DCMAKE_BUILD_TYPE=Release -DSTEINKETTE_BENCH=OFF >/dev/null
cmake --build "$build/host" -j"$jobs" --target data icons >/dev/null

echo "== wasm libraries"
tools/web-deps.sh "$build/deps"

echo "== Page and node programs"
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DSTEINKETTE_WEB_DATA_DIR="$build/host/data" -DSTEINKETTE_WEB_DEPS="$build/deps" >/dev/null
cmake --build "$build" -j"$jobs"
ls -l "$build/steinkette.html"

echo "== Browser test tools"
(cd tests/web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)

cd "$build"
ctest -j"$jobs" --output-on-failure --timeout 900
