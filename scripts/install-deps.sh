#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test,
# and does nothing when all of them are present.
set -euo pipefail

packages=(
  g++ make cmake pkg-config ccache
  libx11-dev libxext-dev libxfixes-dev libfreetype-dev libfontconfig-dev libpng-dev libicu-dev libdbus-1-dev
  libgtest-dev googletest libbenchmark-dev
  fonts-liberation2 tzdata
  xvfb dbus at-spi2-core python3-pyatspi xdotool xclip x11-utils x11-xserver-utils openbox uim-xim locales
  valgrind clang libclang-rt-14-dev lld
  appstream
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
