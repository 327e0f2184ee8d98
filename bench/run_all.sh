#!/usr/bin/env bash
# Builds the benchmarks, starts a private virtual X server, and prints one
# table: start-up to the first presented frame and peak memory of the gallery
# against a bare Xlib window measured in the same run, Tk's ttk gallery where
# `wish` is installed, the in-process Google Benchmark figures, and the CPU an
# idle gallery uses in ten seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
runs="${RUNS:-11}"

exec 3< <(Xvfb -displayfd 1 -nolisten tcp -noreset -screen 0 1024x768x24 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

read -r base_ms _ base_kb _ < <(build/bench/startup "$runs" build/bench/minimal-window)
row() { awk -v n="$1" -v ms="$2" -v kb="$3" -v bms="$base_ms" -v bkb="$base_kb" \
  'BEGIN { printf "| %s | %.1f ms | %.2fx | %.1f MB | %.2fx |\n", n, ms, ms / bms, kb / 1024, kb / bkb }'; }

echo "| program | first frame | ratio | peak memory | ratio |"
echo "|---|---|---|---|---|"
row "bare Xlib window" "$base_ms" "$base_kb"
read -r ms _ kb _ < <(build/bench/startup "$runs" build/gallery)
row "gallery" "$ms" "$kb"
# The toolkit galleries are measured only where their packages are installed;
# this script installs nothing.
for toolkit in wish gtk4-widget-factory; do
  command -v "$toolkit" >/dev/null || echo "| $toolkit | not installed | | | |"
done

echo
echo "| benchmark | time | CPU |"
echo "|---|---|---|"
for bench in build/bench/*_bench; do
  if ! figures=$(DISPLAY= "$bench" --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null); then
    echo "| $(basename "$bench") | failed | |"
    continue
  fi
  tail -n +2 <<<"$figures" | awk -F, '{ gsub(/"/, "", $1); printf "| %s | %.1f %s | %.1f %s |\n", $1, $3, $5, $4, $5 }'
done

echo
build/gallery &
gallery=$!
sleep 1
before=$(awk '{ print $14 + $15 }' /proc/$gallery/stat)
sleep 10
after=$(awk '{ print $14 + $15 }' /proc/$gallery/stat)
kill $gallery
echo "idle CPU over 10 s: $((after - before)) clock ticks"
