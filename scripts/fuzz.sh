#!/usr/bin/env bash
# Builds the fuzz targets in build/ (or $BUILD_DIR) and runs one of them (or
# all) for a bounded time: scripts/fuzz.sh [SECONDS] [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
only="${2:-}"
build_dir="${BUILD_DIR:-build}"
targets=(script_parser_fuzz codepage_fuzz x11_scale_fuzz)
[ -n "$only" ] && targets=("$only")
cmake -S . -B "$build_dir" -DGALLERY_FUZZERS=ON >/dev/null
cmake --build "$build_dir" -j 2 --target "${targets[@]}"
for target in "${targets[@]}"; do
  fuzz/run.sh "$build_dir/fuzz/$target" "$seconds"
done
