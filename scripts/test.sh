#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once on the normal build
# (with the valgrind and fuzzing runs), once more on a build with the address,
# undefined-behaviour and leak sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 600)

BUILD_DIR=build-sanitize scripts/build.sh -DGALLERY_SANITIZE=ON
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)" --timeout 900 -E 'valgrind|fuzz')
