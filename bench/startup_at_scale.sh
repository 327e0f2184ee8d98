#!/bin/bash
# Start-up and peak memory of the gallery at screen scale 1 and 2, each
# beside a bare Xlib window as large in screen pixels (`minimal-window 2` at
# scale 2), on one private X server large enough for both. The desktop's
# scale is the Xft.dpi resource, loaded with xrdb as desktops do (96 for 1,
# 192 for 2); the gallery reads it when it starts.
# Usage: bench/startup_at_scale.sh [BUILD_DIR]   (default: build)
# ROUNDS and RUNS as in run_all.sh: in every round each of the four programs
# is started RUNS times, taking turns, so that all see the same load.
# OTHER_GALLERY=PATH adds another build of the gallery at both scales to the
# turns, for figures before and after a change under the same load.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${ROUNDS:-5}
runs=${RUNS:-3}

echo "Building in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target gallery startup minimal-window >/dev/null

scratch=$(mktemp -d)
private_display_pid=
cleanup() {
    [ -n "$private_display_pid" ] && kill "$private_display_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# The window at scale 2 is 1076x858; the screen holds it whole at both scales.
screen_size=2560x1600x24
# shellcheck source=../scripts/private-display.sh
source "$root/scripts/private-display.sh"
start_private_display "$screen_size"

startup="$build/bench/startup"
minimal="$build/bench/minimal-window"
gallery="$build/gallery"

# As in run_all.sh: both programs are read as an installed program is, not
# from the pages the linker left in the cache.
for program in "$gallery" "$minimal" ${OTHER_GALLERY:+"$OTHER_GALLERY"}; do
    sync "$program"
    dd if="$program" iflag=nocache count=0 status=none
done

set_dpi() { echo "Xft.dpi: $1" | xrdb -nocpp -load -; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=("bare Xlib window, 538x429" "gallery at scale 1" "bare Xlib window, 1076x858" "gallery at scale 2")
dpis=(96 96 192 192)
commands=("$minimal" "$gallery" "$minimal 2" "$gallery")
# The bare window each program's ratio is to.
bare=(0 0 2 2)
if [ -n "${OTHER_GALLERY:-}" ]; then
    names+=("other gallery at scale 1" "other gallery at scale 2")
    dpis+=(96 192)
    commands+=("$OTHER_GALLERY" "$OTHER_GALLERY")
    bare+=(0 2)
fi

echo "Measuring start-up: $rounds rounds of $runs runs ..." >&2
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for _ in $(seq "$rounds"); do
    for i in "${!commands[@]}"; do
        set_dpi "${dpis[$i]}"
        # shellcheck disable=SC2086
        if result=$("$startup" "$runs" ${commands[$i]} 2>>"$scratch/errors"); then
            echo "$result" >>"$scratch/startup.$i"
        fi
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, $cpu; load average $load_before before, $load_after after"
echo "Xvfb $screen_size; median over $rounds rounds of the median of $runs runs;"
echo "each gallery's ratio is to the bare window of its own screen size"
echo
printf '| %-28s | %10s | %6s | %12s | %6s |\n' program start-up ratio "peak memory" ratio
printf '|%s|%s|%s|%s|%s|\n' "------------------------------" "-----------:" "-------:" "-------------:" "-------:"
for i in "${!names[@]}"; do
    if [ ! -s "$scratch/startup.$i" ]; then
        printf '| %-28s | %10s | %6s | %12s | %6s |\n' "${names[$i]}" failed - failed -
        continue
    fi
    base=${bare[$i]}
    ms=$(awk '{ print $1 }' "$scratch/startup.$i" | median)
    kb=$(awk '{ print $3 }' "$scratch/startup.$i" | median)
    bms=$(awk '{ print $1 }' "$scratch/startup.$base" | median)
    bkb=$(awk '{ print $3 }' "$scratch/startup.$base" | median)
    awk -v name="${names[$i]}" -v ms="$ms" -v kb="$kb" -v bms="$bms" -v bkb="$bkb" 'BEGIN {
        printf "| %-28s | %7.1f ms | %6.2f | %9.0f kB | %6.2f |\n", name, ms, ms / bms, kb, kb / bkb }'
done
if [ -s "$scratch/errors" ]; then
    echo
    sort "$scratch/errors" | uniq -c | sed 's/^/    /'
fi
