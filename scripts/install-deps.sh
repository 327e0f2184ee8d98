#!/usr/bin/env bash
# Installs the Debian packages the project needs and does nothing when all of
# them are present. Usage: scripts/install-deps.sh [run|all]
#   run  what building and running the program need (scripts/run.sh)
#   all  that and everything the tests, benchmarks and checks use (the default)
set -euo pipefail

profile="${1:-all}"
# The compiler and the libraries the program links (their -dev packages carry
# the archives), LLVM's linker, which lays out the program's start-up code,
# the fonts it draws with, the tools that bring in HarfBuzz's source package,
# and a virtual X server with xdpyinfo for a machine without a display.
run_packages=(
  g++ make cmake pkg-config lld
  libx11-dev libxext-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev libicu-dev libdbus-1-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-wqy-microhei tzdata
  dpkg-dev xz-utils
  xvfb x11-utils
  libwayland-dev libxkbcommon-dev wayland-protocols
)
test_packages=(
  ccache
  libgtest-dev googletest libbenchmark-dev
  dbus at-spi2-core python3-pyatspi orca speech-dispatcher python3-speechd libatk-bridge2.0-0
  xdotool xclip x11-xserver-utils x11-xkb-utils openbox uim-xim locales
  valgrind clang libclang-rt-14-dev
  appstream
  sway grim wtype wl-clipboard
)
case "$profile" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $(basename "$0") [run|all]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# HarfBuzz is linked into the program, and the distribution ships it only as
# a shared library: the build compiles it from the distribution's source
# package, which is fetched into third_party/harfbuzz/source.
"$(dirname "$0")/fetch-harfbuzz.sh"

# The AT-SPI interface definitions (at-spi2-core's xml/ folder) are what the
# accessibility bridge's conformance test checks its answers against; running
# the program does not need them.
if [ "$profile" = all ]; then
  root="$(cd "$(dirname "$0")/.." && pwd)"
  # Where the distribution's mirror does not offer the source, the check reads
  # the same definitions from the copy libatk-bridge carries.
  "$(dirname "$0")/fetch-source-package.sh" at-spi2-core "$root/third_party/at-spi2-core" xml/Text.xml ||
    echo "install-deps: at-spi2-core's source package could not be fetched; the conformance check reads libatk-bridge's copy of the interface definitions" >&2
fi
