#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# and does nothing when all of them are present.
set -euo pipefail

packages=(
  g++ make cmake pkg-config ccache
  libx11-dev libxext-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev libicu-dev libdbus-1-dev
  libgtest-dev googletest libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-wqy-microhei tzdata
  xvfb dbus at-spi2-core python3-pyatspi orca speech-dispatcher python3-speechd libatk-bridge2.0-0 xdotool xclip x11-utils x11-xserver-utils x11-xkb-utils openbox uim-xim locales
  valgrind clang libclang-rt-14-dev lld
  appstream xz-utils
  libwayland-dev libxkbcommon-dev wayland-protocols sway grim wtype wl-clipboard
)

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
# package, which is fetched once into third_party/harfbuzz.
"$(dirname "$0")/fetch-harfbuzz.sh"

# The AT-SPI interface definitions (at-spi2-core's xml/ folder) are what the
# accessibility bridge's conformance test checks its answers against.
root="$(cd "$(dirname "$0")/.." && pwd)"
# Where the distribution's mirror does not offer the source, the check reads
# the same definitions from the copy libatk-bridge carries.
"$(dirname "$0")/fetch-source-package.sh" at-spi2-core "$root/third_party/at-spi2-core" xml/Text.xml ||
  echo "install-deps: at-spi2-core's source package could not be fetched; the conformance check reads libatk-bridge's copy of the interface definitions" >&2
