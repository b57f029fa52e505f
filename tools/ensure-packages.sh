# Sourced by ./play and ./test: installs the Debian packages the build needs when
# any is missing (as root), or says which to install.

# Building and playing.
STEINKETTE_PACKAGES=(
  cmake make g++ pkg-config python3
  libsdl2-dev libpng-dev nlohmann-json3-dev libcli11-dev
)
# Testing the native build; the other lanes install their own.
STEINKETTE_TEST_PACKAGES=(
  git googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xdotool xauth x11-xkb-utils x11-utils imagemagick openbox
)

# Measuring the window against its peer (bench/measure_sdl.py); neither ./play nor
# ./test installs these.
STEINKETTE_MEASURE_PACKAGES=(
  xvfb xdotool dosbox nasm
)

# What a lane of ./test needs: ./test asks for every lane it runs at once, and a lane run
# by itself asks for its own. (tools/windows-deps.sh names its part again, so that it
# runs alone too.)
lane_packages() {
  case $1 in
    native) echo "${STEINKETTE_PACKAGES[@]}" "${STEINKETTE_TEST_PACKAGES[@]}" ;;
    package)
      echo "${STEINKETTE_PACKAGES[@]}" lintian dpkg-dev file man-db appstream desktop-file-utils
      ;;
    windows)
      echo "${STEINKETTE_PACKAGES[@]}" "${STEINKETTE_TEST_PACKAGES[@]}" dpkg-dev \
        g++-mingw-w64-x86-64-posix wine wine64 libz-mingw-w64-dev xvfb xauth
      ;;
    web)
      echo cmake make g++ python3 dpkg-dev emscripten binaryen chromium \
        libpng-dev nlohmann-json3-dev libcli11-dev googletest
      # node and npm: Debian's, unless a node of another packaging (which brings its own
      # npm) is there already.
      if ! command -v node >/dev/null || ! command -v npm >/dev/null; then echo nodejs npm; fi
      ;;
  esac
}

ensure_packages() {
  local missing=()
  local p
  for p in $(printf '%s\n' "$@" | awk '!seen[$0]++'); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  elif command -v sudo >/dev/null 2>&1; then
    echo "Installing with sudo: ${missing[*]}"
    sudo apt-get update -qq && sudo apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root with:" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
}
