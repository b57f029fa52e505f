#!/usr/bin/env bash
# Builds the wasm libraries the headless runner and the unit tests need under node into
# a prefix:   tools/web-deps.sh PREFIX
# zlib and libpng come from Debian's source packages, GoogleTest from the source that
# Debian's googletest package ships, CLI11 and nlohmann-json as Debian packs them
# (header-only). Needs EM_CACHE set as tools/lanes/web.sh sets it. A finished prefix is
# kept: a second run only checks it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:?usage: web-deps.sh PREFIX}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
jobs=${STEINKETTE_JOBS:-$(nproc)}

# The prefix is rebuilt when this script changes.
recipe=$(cat "$0" "$root/tools/debian-sources.sh" | sha256sum | cut -c1-16)
if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  echo "wasm libraries: $prefix (kept)"
  exit 0
fi
rm -rf "$prefix"/{include,lib,share,.recipe}
work=$prefix/work
rm -rf "$work"
mkdir -p "$work"

. "$root/tools/debian-sources.sh"
fetch_debian_sources "$work" zlib libpng1.6
zlib_src=$(find "$work" -maxdepth 1 -type d -name 'zlib-*' | head -1)
png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)

build() {  # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  echo "wasm libraries: building $name"
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -50 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
}

# zlib's own configure: its CMake file wants Windows resources the Debian source lacks.
echo "wasm libraries: building zlib"
(cd "$zlib_src" && emconfigure ./configure --static --prefix="$prefix" >"$work/zlib.log" 2>&1 &&
  emmake make -j"$jobs" libz.a >>"$work/zlib.log" 2>&1 &&
  emmake make install >>"$work/zlib.log" 2>&1) ||
  { tail -50 "$work/zlib.log" >&2; exit 1; }
build libpng "$png_src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_TOOLS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -Dld-version-script=OFF
build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
  -DCMAKE_CXX_FLAGS="-sDISABLE_EXCEPTION_CATCHING=0"

# Header-only libraries as Debian installs them.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"

rm -rf "$work"
echo "$recipe" >"$prefix/.recipe"
echo "wasm libraries: $prefix"
