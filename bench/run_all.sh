#!/bin/bash
# Runs every benchmark and prints one table:
#   - start-up to the first presented frame and peak resident memory of the
#     gallery, of the minimal Xlib window and of the Tk, Qt and GTK widget
#     galleries where those are installed, each also as a ratio to the
#     minimal window measured in the same run;
#   - the Google Benchmark figures of build/bench/*_bench;
#   - the processor time an idle gallery takes over ten seconds.
# Usage: bench/run_all.sh [BUILD_DIR]   (default: build)
# ROUNDS and RUNS set how often each program is started (default 5 rounds of
# 3 runs, the programs taking turns in every round, so that all of them see
# the same load); BENCH_TIME sets the seconds per Google Benchmark (0.2).
# The gallery takes its language from the environment (LC_ALL, LC_TIME,
# LANG); LOCALES="ja_JP.UTF-8 ar_EG.UTF-8" adds a gallery started in each of
# them (as LANG, the other two unset) to the start-up table, in the same
# rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${ROUNDS:-5}
runs=${RUNS:-3}
bench_time=${BENCH_TIME:-0.2}

benchmarks=$(find "$root/bench" -maxdepth 1 -name '*_bench.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
echo "Building in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_TESTS=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j2 --target gallery gallery-xshot startup minimal-window $benchmarks >/dev/null

scratch=$(mktemp -d)
private_display_pid=
idle=
cleanup() {
    [ -n "$idle" ] && kill "$idle" 2>/dev/null
    [ -n "$private_display_pid" ] && kill "$private_display_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=scripts/private-display.sh
source "$root/scripts/private-display.sh"
start_private_display

startup="$build/bench/startup"
minimal="$build/bench/minimal-window"
gallery="$build/gallery"

# Right after linking, the pages the linker wrote are in the page cache in
# another arrangement than pages read from disk, which changes how much of
# the file becomes resident. Both built programs are dropped from the cache,
# so that they are read as an installed program is after a restart.
for program in "$gallery" "$minimal"; do
    sync "$program"
    dd if="$program" iflag=nocache count=0 status=none
done

# The programs compared: a name, how startup recognises the first frame
# (by the grey corner, or --settled), and the command line. Paths are taken
# to hold no spaces.
names=("minimal Xlib window" "gallery")
frames=("" "")
commands=("$minimal" "$gallery")
locales=("" "")
for locale in ${LOCALES:-}; do
    names+=("gallery, LANG=$locale")
    frames+=("")
    commands+=("$gallery")
    locales+=("$locale")
done
missing=()
if command -v wish >/dev/null; then
    # shellcheck disable=SC2016
    names+=("Tk $(echo 'wm withdraw .; puts $tk_patchLevel; exit' | wish) ttk gallery")
    frames+=("")
    locales+=("")
    commands+=("$(command -v wish) $root/bench/tk_gallery.tcl")
else
    missing+=("Tk ttk gallery")
fi
# The toolkits' own galleries choose their colours, so their first frame is
# the last drawing before the window settles.
qt=
for candidate in /usr/lib/x86_64-linux-gnu/qt6/examples/widgets/gallery/gallery \
                 /usr/lib/x86_64-linux-gnu/qt5/examples/widgets/gallery/gallery; do
    [ -x "$candidate" ] && { qt=$candidate; break; }
done
if [ -n "$qt" ]; then
    names+=("Qt widgets gallery")
    frames+=(--settled)
    locales+=("")
    commands+=("$qt")
else
    missing+=("Qt widgets gallery")
fi
gtk=
for candidate in gtk4-widget-factory gtk3-widget-factory; do
    command -v "$candidate" >/dev/null && { gtk=$(command -v "$candidate"); break; }
done
if [ -n "$gtk" ]; then
    names+=("GTK widget factory ($(basename "$gtk"))")
    frames+=(--settled)
    locales+=("")
    commands+=("$gtk")
else
    missing+=("GTK widget factory")
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Measuring start-up: $rounds rounds of $runs runs ..." >&2
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for _ in $(seq "$rounds"); do
    for i in "${!commands[@]}"; do
        language=()
        [ -n "${locales[$i]}" ] && language=(env -u LC_ALL -u LC_TIME "LANG=${locales[$i]}")
        # shellcheck disable=SC2086
        if result=$("${language[@]}" "$startup" ${frames[$i]} "$runs" ${commands[$i]} 2>>"$scratch/errors"); then
            echo "$result" >>"$scratch/startup.$i"
        fi
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo "Running the Google benchmarks ..." >&2
for name in $benchmarks; do
    "$build/bench/$name" --benchmark_min_time="$bench_time" --benchmark_format=json 2>/dev/null |
        awk -v program="$name" '
            /"name":/ { gsub(/[",]/, "", $2); benchmark = $2 }
            /"real_time":/ { gsub(/,/, "", $2); time = $2 }
            /"time_unit":/ { gsub(/[",]/, "", $2); print program, benchmark, time, $2 }' >>"$scratch/benchmarks"
done

echo "Watching an idle gallery for 10 seconds ..." >&2
"$gallery" &
idle=$!
"$build/gallery-xshot" --out "$scratch/idle.png" >/dev/null
ticks() { awk '{ print $14 + $15 }' "/proc/$idle/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
"$build/gallery-xshot" --close >/dev/null
wait "$idle" || true
idle=

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, $cpu; load average $load_before before the start-up runs, $load_after after"
echo
echo "Start-up to the first presented frame and peak resident memory"
echo "(median over $rounds rounds of the median of $runs runs; ratio to the minimal window of this run)"
echo
printf '| %-32s | %10s | %6s | %12s | %6s |\n' program start-up ratio "peak memory" ratio
printf '|%s|%s|%s|%s|%s|\n' "----------------------------------" "-----------:" "-------:" "-------------:" "-------:"
base_ms=$(awk '{ print $1 }' "$scratch/startup.0" 2>/dev/null | median)
base_kb=$(awk '{ print $3 }' "$scratch/startup.0" 2>/dev/null | median)
for i in "${!names[@]}"; do
    if [ ! -s "$scratch/startup.$i" ]; then
        printf '| %-32s | %10s | %6s | %12s | %6s |\n' "${names[$i]}" failed - failed -
        continue
    fi
    ms=$(awk '{ print $1 }' "$scratch/startup.$i" | median)
    kb=$(awk '{ print $3 }' "$scratch/startup.$i" | median)
    awk -v name="${names[$i]}" -v ms="$ms" -v kb="$kb" -v bms="$base_ms" -v bkb="$base_kb" 'BEGIN {
        printf "| %-32s | %7.1f ms | %6.2f | %9.1f MB | %6.2f |\n", name, ms, ms / bms, kb / 1024, kb / bkb }'
done
for name in "${missing[@]}"; do
    printf '| %-32s | %10s | %6s | %12s | %6s |\n' "$name" "not installed" "" "" ""
done
if [ -s "$scratch/errors" ]; then
    echo
    sort "$scratch/errors" | uniq -c | sed 's/^/    /'
fi
echo
echo "Google Benchmark, in process on the headless display (real time per iteration)"
echo
printf '| %-18s | %-44s | %16s |\n' program benchmark time
printf '|%s|%s|%s|\n' "--------------------" "----------------------------------------------" "-----------------:"
awk '{ printf "| %-18s | %-44s | %13.1f %s |\n", $1, $2, $3, $4 }' "$scratch/benchmarks"
echo
echo "Idle gallery, processor time over 10 seconds (utime + stime): $((after - before)) ticks" \
     "(clock ticks of $(getconf CLK_TCK) per second; must be 0)"
