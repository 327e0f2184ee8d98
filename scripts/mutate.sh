#!/usr/bin/env bash
# Mutation runs: plants each fault of scripts/mutants.txt in turn, rebuilds
# the test programs it names (all quick ones when it names none) in
# build-mutate/, runs them and reports the faults no test caught.
#
#   scripts/mutate.sh                           every mutant
#   scripts/mutate.sh platform/controls/edit    mutants of files starting so
#   scripts/mutate.sh 'window/*.cpp' reactions  several patterns
#
# Exit status 1 when a mutant survived or no longer applies.
set -euo pipefail
exec python3 "$(dirname "$0")/mutate.py" "$@"
