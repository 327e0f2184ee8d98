#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# and does nothing when all of them are present.
set -euo pipefail

packages=(
  g++ make cmake pkg-config ccache
  libx11-dev libxext-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev libicu-dev libdbus-1-dev
  libgtest-dev googletest libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-noto-core fonts-wqy-microhei tzdata
  xvfb dbus at-spi2-core python3-pyatspi xdotool xclip x11-utils x11-xserver-utils openbox uim-xim locales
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
