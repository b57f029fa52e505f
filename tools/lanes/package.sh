#!/usr/bin/env bash
# The package lane: a release build installed into a tree and packaged as a .deb, then
# checked (lintian, contents, both programs started under Xvfb) by a ctest project.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/ensure-packages.sh
ensure_packages lintian dpkg-dev file man-db appstream desktop-file-utils
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
build=build-package
echo "== Release build for the package"
# Installing builds only what is installed, not every test program.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_BINDIR=games \
  -DSTEINKETTE_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$jobs" --target steinkette steinkette-headless data icons man-pages changelog screenshots
rm -f "$build"/steinkette_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/steinkette_*_amd64.deb)
echo "== $deb"
tree="$build/installed"
rm -rf "$tree"
cmake --install "$build" --prefix "$PWD/$tree" >/dev/null

cmake -S tests/package -B "$build/checks" -DSTEINKETTE_DEB="$PWD/$deb" \
  -DSTEINKETTE_INSTALL_ROOT="$PWD/$tree" -DSTEINKETTE_SCREENSHOTS="$PWD/$build/screenshots" >/dev/null
cd "$build/checks"
ctest --output-on-failure --timeout 300
