#!/usr/bin/env bash
# Installs the cross tools and builds the Windows libraries into a prefix:
#   tools/windows-deps.sh PREFIX
# SDL2 and libpng come from Debian's source packages, GoogleTest from the source that
# Debian's googletest package ships, CLI11 and nlohmann-json as Debian packs them
# (header-only). A finished prefix is kept: a second run only checks it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:?usage: windows-deps.sh PREFIX}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
jobs=${STEINKETTE_JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64.cmake
triple=x86_64-w64-mingw32

. "$root/tools/ensure-packages.sh"
ensure_packages cmake make python3 dpkg-dev g++-mingw-w64-x86-64-posix \
  wine wine64 libz-mingw-w64-dev googletest nlohmann-json3-dev libcli11-dev \
  xvfb xauth

# The prefix is rebuilt when this script or the toolchain changes.
recipe=$(cat "$0" "$toolchain" "$root/tools/debian-sources.sh" | sha256sum | cut -c1-16)
if [ -f "$prefix/.recipe" ] && [ "$(cat "$prefix/.recipe")" = "$recipe" ]; then
  echo "Windows libraries: $prefix (kept)"
  exit 0
fi
rm -rf "$prefix"/{include,lib,bin,share,.recipe}
work=$prefix/work
rm -rf "$work"
mkdir -p "$work"

# --- Source packages -------------------------------------------------------------------
. "$root/tools/debian-sources.sh"
fetch_debian_sources "$work" libsdl2 libpng1.6
sdl_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
png_src=$(find "$work" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)

cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSTEINKETTE_WINDOWS_PREFIX="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_CROSSCOMPILING_EMULATOR=)

build() {  # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  echo "Windows libraries: building $name"
  cmake -S "$src" -B "$work/build-$name" "${cross[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -50 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
}

# Only what the game uses: video, events, audio, timers; no dynamic loading.
build SDL2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
  -DSDL_STATIC_PIC=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=ON
build libpng "$png_src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include
build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF

# Header-only libraries as Debian installs them, with their CMake package files.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"
# libpng finds zlib through CMake's module; give it the static one.
cp /usr/$triple/lib/libz.a "$prefix/lib/"
cp /usr/$triple/include/zlib.h /usr/$triple/include/zconf.h "$prefix/include/"

rm -rf "$work"
echo "$recipe" >"$prefix/.recipe"
echo "Windows libraries: $prefix"
