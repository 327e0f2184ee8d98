#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs one of them (or all)
# for a bounded time: scripts/fuzz.sh [SECONDS] [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
only="${2:-}"
out="${FUZZ_DIR:-build/fuzz}"
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I.)

declare -A sources=(
  [script_parser_fuzz]="fuzz/script_parser_fuzz.cpp tools/script/parse.cpp"
  [codepage_fuzz]="fuzz/codepage_fuzz.cpp platform/gdi/codepage.cpp"
  [x11_scale_fuzz]="fuzz/x11_scale_fuzz.cpp platform/display/x11_scale.cpp"
)
for target in "${!sources[@]}"; do
  [ -n "$only" ] && [ "$only" != "$target" ] && continue
  # shellcheck disable=SC2086
  clang++ "${flags[@]}" ${sources[$target]} -o "$out/$target"
  mkdir -p "$out/$target-corpus"
  "$out/$target" -max_total_time="$seconds" -max_len=4096 -timeout=5 "$out/$target-corpus" 2>"$out/$target.log" \
    || { tail -n 40 "$out/$target.log"; exit 1; }
  echo "$target: $(grep -c '' "$out/$target.log") log lines, no crash in ${seconds}s"
done
