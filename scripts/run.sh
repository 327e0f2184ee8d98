#!/usr/bin/env bash
# Sets everything up, builds, and runs the program. On a machine without a
# display it runs on a private virtual X server instead, writes a screenshot
# of the window and closes the program again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/gallery
fi

screenshot="${SCREENSHOT:-$PWD/gallery-screenshot.png}"
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -nolisten tcp -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
echo "No display found; running on the virtual display :$number."
DISPLAY=":$number" build/gallery &
gallery=$!
DISPLAY=":$number" build/gallery-xshot --window Test --out "$screenshot" --close
status=0
wait $gallery || status=$?
echo "Screenshot of the window: $screenshot (the program ended with status $status)."
exit $status
