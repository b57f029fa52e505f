#!/usr/bin/env bash
# Installs the measuring tools, builds what the measurements run, and runs them:
#   bench/measure.sh [measure_sdl.py's options]
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/ensure-packages.sh
ensure_packages "${STEINKETTE_PACKAGES[@]}" "${STEINKETTE_MEASURE_PACKAGES[@]}"
cmake -S . -B build-measure -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-measure -j8 --target steinkette steinkette-probe data >/dev/null
exec python3 bench/measure_sdl.py --build build-measure "$@"
