#!/usr/bin/env bash
# A long soak of the random-input test: by default two million events, from a
# random seed (or GALLERY_RANDOM_SEED). bench/soak.sh [EVENTS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TARGETS=random_input_test scripts/build.sh -DGALLERY_TESTS=ON >/dev/null
GALLERY_RANDOM_SEED="${GALLERY_RANDOM_SEED:-random}" GALLERY_RANDOM_EVENTS="${1:-2000000}" build/tests/random_input_test
