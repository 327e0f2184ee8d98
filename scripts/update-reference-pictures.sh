#!/usr/bin/env bash
# Makes the reference pictures in tests/reference/ again from what the window
# shows now. Run it only when a change of the look is meant, look at every
# picture it changes, and say in the commit why each one changed.
#
# With names, only the pictures of those names are made again, the others
# left as they are even where they differ: a change meant for some
# pictures only, such as the shaping of one script, touches only those
# ("scripts/update-reference-pictures.sh dates-ar dates-open-ar").
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
if [ -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DGALLERY_TESTS=ON >/dev/null
else
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DGALLERY_TESTS=ON >/dev/null
fi
cmake --build "$build_dir" -j "$(nproc)" --target reference_pictures_test >/dev/null

# The test writes each picture that differs from its reference (or has none)
# into this folder.
actual="$build_dir/tests/reference-pictures"
rm -rf "$actual"
status=0
output="$("$build_dir/tests/reference_pictures_test" 2>&1)" || status=$?

changed=0
wanted() {
  [ "$#" -eq 1 ] && return 0
  local name="$1"
  shift
  local chosen
  for chosen in "$@"; do
    [ "$name" = "$chosen" ] && return 0
  done
  return 1
}

for picture in "$actual"/*.png; do
  [ -e "$picture" ] || continue
  case "$picture" in *.diff.png) continue ;; esac
  name="$(basename "$picture" .png)"
  wanted "$name" "$@" || continue
  cp "$picture" tests/reference/
  echo "changed: tests/reference/$(basename "$picture")"
  changed=$((changed + 1))
done
if [ "$changed" -eq 0 ]; then
  if [ "$status" -ne 0 ]; then
    # The test failed without writing a picture: the scripts did not run.
    echo "$output" >&2
    exit 1
  fi
  echo "every reference picture is up to date"
fi
