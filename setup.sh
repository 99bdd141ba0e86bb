#!/usr/bin/env bash
# Installs what the station needs from Debian's packages (only the missing
# ones), then configures and builds it into build/: everything, or only the
# targets named (./setup.sh trov).
#   cmake, g++         the C++20 toolchain
#   libsdl2-dev        the window, the keyboard and the speaker
#   libpng-dev         PNG snapshots and golden-image tests
#   libgtest-dev       unit tests;  libbenchmark-dev  benchmarks
#   clang, libclang-rt-14-dev   the libFuzzer targets
#   xvfb, xauth, xdotool        window tests: a real X server and real key events
#   libx11-dev                  the window tests press the close button through Xlib
#   strace                      bench/log_bytes.sh counts the bytes the station writes
#   gpsd, gpsd-clients          the gpsd link, tested against gpsd fed by gpsfake
#   libax25-dev                 an independent check of the AX.25 address codec
#   dpkg-dev                    dpkg-shlibdeps: the .deb's runtime dependencies (CPack)
#   desktop-file-utils          desktop-file-validate checks the installed desktop entry
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev
          libbenchmark-dev clang libclang-rt-14-dev xvfb xauth xdotool gpsd gpsd-clients
          libax25-dev dpkg-dev desktop-file-utils libx11-dev strace)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROV_BENCH=ON > build.log 2>&1 || { cat build.log; exit 1; }
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build -j"$jobs" "${targets[@]}" >> build.log 2>&1 || { tail -50 build.log; exit 1; }
echo "setup: built ${*:-everything} in build/"
