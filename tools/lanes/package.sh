#!/usr/bin/env bash
# The package lane: a release build installed into a tree and packaged as a .deb, then
# checked (lintian, contents, metadata, man pages, both programs started under Xvfb) by a
# ctest project. Each step needs the one before it; the checks all run and report
# together.
set -uo pipefail
cd "$(dirname "$0")/../.."
. tools/lanes/steps.sh
. tools/ensure-packages.sh
ensure_packages $(lane_packages package) || exit 1
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
build=build-package
tree="$build/installed"

release() {
  # Installing builds only what is installed, not every test program.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games \
    -DSTEINKETTE_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null &&
    cmake --build "$build" -j"$jobs" --target steinkette steinkette-headless data icons man-pages \
      changelog screenshots
}

package() {
  rm -f "$build"/steinkette_*.deb
  (cd "$build" && cpack -G DEB >/dev/null) || return 1
  deb=$(ls "$build"/steinkette_*_amd64.deb) || return 1
  echo "== $deb"
  rm -rf "$tree"
  cmake --install "$build" --prefix "$PWD/$tree" >/dev/null
}

checks() {
  cmake -S tests/package -B "$build/checks" -DSTEINKETTE_DEB="$PWD/$deb" \
    -DSTEINKETTE_INSTALL_ROOT="$PWD/$tree" -DSTEINKETTE_SCREENSHOTS="$PWD/$build/screenshots" \
    >/dev/null &&
    (cd "$build/checks" && ctest --output-on-failure --timeout 300)
}

step "Release build for the package" release || finish_lane
step "Package and installed tree" package || finish_lane
step "Package checks" checks
finish_lane
