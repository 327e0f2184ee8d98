#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: once on the normal build
# with g++ (with the valgrind, fuzzing and package runs), once more built by
# clang++ with the address, undefined-behaviour and leak sanitizers, so that
# both compilers build the project without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh all

scripts/build.sh -DGALLERY_TESTS=ON
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 600)

CC=clang CXX=clang++ BUILD_DIR=build-sanitize-clang scripts/build.sh -DGALLERY_SANITIZE=ON -DGALLERY_TESTS=ON
(cd build-sanitize-clang && ctest --output-on-failure -j "$(nproc)" --timeout 900 -E 'valgrind|fuzz')
