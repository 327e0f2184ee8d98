#!/usr/bin/env bash
# Lists the functions the program runs from its start until its first frame
# is on the screen, for the linker to place side by side (see
# CMakeLists.txt). Runs build/gallery under Callgrind on a private Xvfb, once
# in German and once in the C locale, then closes it the way the desktop
# does. Run it again when start-up changes much; a stale list costs speed,
# never correctness.
# Usage: scripts/startup-order.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=platform/framework/main/startup-order.txt
cmake --build "$build" -j2 --target gallery gallery-xshot >/dev/null

scratch=$(mktemp -d)
private_display_pid=
cleanup() {
  [ -n "$private_display_pid" ] && kill "$private_display_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
source scripts/private-display.sh
start_private_display

for locale in de_DE.UTF-8 C.UTF-8; do
  LANG=$locale LC_ALL= valgrind --tool=callgrind --demangle=no --callgrind-out-file="$scratch/$locale.out" \
    "$build/gallery" 2>/dev/null &
  gallery=$!
  "$build/gallery-xshot" --timeout 60000 --out "$scratch/shot.png" >/dev/null
  "$build/gallery-xshot" --close >/dev/null
  wait "$gallery"
done

# Callgrind names every function it saw once with "fn=(id) name"; nameless
# code and its own markers are left out.
sed -nE 's/^c?fn=\([0-9]+\) (.*)$/\1/p' "$scratch"/*.out |
  sed -E "s/'[0-9]+$//" | grep -vE '^(0x|\(below main\))' | LC_ALL=C sort -u >"$out"
echo "$(wc -l <"$out") functions in $out"
