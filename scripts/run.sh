#!/usr/bin/env bash
# Sets up what building and running need, builds the program, and runs it.
# On a machine without a display it runs on a private virtual X server
# instead, writes a screenshot of the window and closes the program again.
# The tests and their tools are scripts/test.sh's business.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run

# A Wayland compositor first, as the program itself chooses (see README).
wayland_socket="${WAYLAND_DISPLAY:-}"
[ -n "$wayland_socket" ] && [ "${wayland_socket#/}" = "$wayland_socket" ] && wayland_socket="${XDG_RUNTIME_DIR:-}/$wayland_socket"
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "$wayland_socket" ]; then
  BUILD_TARGETS="gallery gallery-wayland" scripts/build.sh -DGALLERY_TESTS=OFF
  exec build/gallery
fi
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  BUILD_TARGETS=gallery scripts/build.sh -DGALLERY_TESTS=OFF
  exec build/gallery
fi

BUILD_TARGETS="gallery gallery-xshot" scripts/build.sh -DGALLERY_TESTS=OFF
screenshot="${SCREENSHOT:-$PWD/gallery-screenshot.png}"
source scripts/private-display.sh
start_private_display
trap 'kill $private_display_pid 2>/dev/null || true' EXIT
echo "No display found; running on the virtual display $DISPLAY."
env -u WAYLAND_DISPLAY GALLERY_BACKEND=x11 build/gallery &
gallery=$!
build/gallery-xshot --window Test --out "$screenshot" --close
status=0
wait $gallery || status=$?
echo "Screenshot of the window: $screenshot (the program ended with status $status)."
exit $status
