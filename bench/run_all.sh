#!/bin/bash
# Runs every benchmark and prints one table:
#   - start-up of the gallery, of the two baselines and of the Tk, Qt and GTK
#     widget galleries where those are installed: the settled first frame
#     (from exec to the last drawing before the window stays unchanged), the
#     first pixels (the first drawing), the peak resident memory and the page
#     faults, each as a ratio to the floor (`minimal-window --put`: a bare
#     Xlib window that puts one full picture of the gallery's size, the least
#     a program that draws in software can do) and to the bare window
#     (`minimal-window`, filled by the server), all measured in the same run;
#     then one line per program with its ratio to the floor and to the same
#     program's figure in the previous table, the first start-up table of
#     bench/README.md, so that a change that costs start-up shows at once;
#   - the Google Benchmark figures of build/bench/*_bench;
#   - the processor time an idle gallery takes over ten seconds.
# Usage: bench/run_all.sh [BUILD_DIR]   (default: build)
# ROUNDS and RUNS set how often each program is started (default 5 rounds of
# 3 runs, the programs taking turns in every round, so that all of them see
# the same load); BENCH_TIME sets the seconds per Google Benchmark (0.2);
# STARTUP_ONLY=1 leaves out the Google Benchmarks and the idle watch.
# The gallery takes its language from the environment (LC_ALL, LC_TIME,
# LANG); LOCALES="ja_JP.UTF-8 ar_EG.UTF-8" adds a gallery started in each of
# them (as LANG, the other two unset) to the start-up table, in the same
# rounds, with its ratio to the gallery in the first language.
# OTHER_GALLERY=PATH adds another build of the gallery (say, the one before
# a change, copied aside) in the same languages and rounds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${ROUNDS:-5}
runs=${RUNS:-3}
bench_time=${BENCH_TIME:-0.2}

benchmarks=$(find "$root/bench" -maxdepth 1 -name '*_bench.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
echo "Building in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGALLERY_TESTS=ON >/dev/null
targets="gallery gallery-xshot startup minimal-window"
[ -n "${STARTUP_ONLY:-}" ] || targets="$targets $benchmarks"
# shellcheck disable=SC2086
cmake --build "$build" -j2 $(printf -- '--target %s ' $targets) >/dev/null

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

# The programs compared: a name, the command line and the language. Paths
# are taken to hold no spaces. The first two are the baselines.
names=("floor: Xlib window, one XPutImage" "bare Xlib window" "gallery")
commands=("$minimal --put" "$minimal" "$gallery")
locales=("" "" "")
for locale in ${LOCALES:-}; do
    names+=("gallery, LANG=$locale")
    commands+=("$gallery")
    locales+=("$locale")
done
if [ -n "${OTHER_GALLERY:-}" ]; then
    other=$(realpath "$OTHER_GALLERY")
    sync "$other"
    dd if="$other" iflag=nocache count=0 status=none
    for locale in "" ${LOCALES:-}; do
        names+=("other gallery${locale:+, LANG=$locale}")
        commands+=("$other")
        locales+=("$locale")
    done
fi
missing=()
if command -v wish >/dev/null; then
    # shellcheck disable=SC2016
    names+=("Tk $(echo 'wm withdraw .; puts $tk_patchLevel; exit' | wish) ttk gallery")
    locales+=("")
    commands+=("$(command -v wish) $root/bench/tk_gallery.tcl")
else
    missing+=("Tk ttk gallery")
fi
qt=
for candidate in /usr/lib/x86_64-linux-gnu/qt6/examples/widgets/gallery/gallery \
                 /usr/lib/x86_64-linux-gnu/qt5/examples/widgets/gallery/gallery; do
    [ -x "$candidate" ] && { qt=$candidate; break; }
done
if [ -n "$qt" ]; then
    names+=("Qt widgets gallery")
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
        if result=$("${language[@]}" "$startup" --settled "$runs" ${commands[$i]} 2>>"$scratch/errors"); then
            echo "$result" >>"$scratch/startup.$i"
        fi
    done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

[ -n "${STARTUP_ONLY:-}" ] && benchmarks=
[ -n "$benchmarks" ] && echo "Running the Google benchmarks ..." >&2
for name in $benchmarks; do
    "$build/bench/$name" --benchmark_min_time="$bench_time" --benchmark_format=json 2>/dev/null |
        awk -v program="$name" '
            /"name":/ { gsub(/[",]/, "", $2); benchmark = $2 }
            /"real_time":/ { gsub(/,/, "", $2); time = $2 }
            /"time_unit":/ { gsub(/[",]/, "", $2); print program, benchmark, time, $2 }' >>"$scratch/benchmarks"
done

if [ -z "${STARTUP_ONLY:-}" ]; then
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
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "Machine: $(nproc) cores, $cpu; load average $load_before before the start-up runs, $load_after after"
echo
echo "Start-up (median over $rounds rounds of the median of $runs runs; ratios to the floor and to the"
echo "bare window of this run)"
echo
# Figures: settled ms, first-pixels ms, peak kB, page faults of each program.
figures() { [ -s "$scratch/startup.$1" ] && awk '{ print $1, $5, $3, $7 }' "$scratch/startup.$1"; }
column_median() { figures "$1" | awk -v c="$2" '{ print $c }' | median; }
for i in "${!names[@]}"; do
    if [ -s "$scratch/startup.$i" ]; then
        echo "${names[$i]}|$(column_median "$i" 1)|$(column_median "$i" 2)|$(column_median "$i" 3)|$(column_median "$i" 4)"
    else
        echo "${names[$i]}|failed"
    fi
done >"$scratch/table"
# The previous table: the first one in bench/README.md with these columns.
awk -F'|' '/^\| program +\| settled first frame/ { found = 1; next }
           found && /^\|--/ { next }
           found && /^\|/ { gsub(/^ +| +$/, "", $2); print $2 "|" $3 + 0 "|" $4 + 0 "|" $5 + 0 "|" $6 + 0; next }
           found { exit }' "$root/bench/README.md" >"$scratch/previous"
awk -F'|' -v previous="$scratch/previous" '
    BEGIN { while ((getline line < previous) > 0) { split(line, p, "|"); old[p[1]] = p[2]; oldkb[p[1]] = p[4] * 1024 } }
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    { name[NR] = $1; ms[NR] = $2; first[NR] = $3; kb[NR] = $4; faults[NR] = $5 }
    END {
        printf "| %-36s | %19s | %12s | %11s | %11s | %13s | %14s | %12s | %13s |\n", "program",
               "settled first frame", "first pixels", "peak memory", "page faults", "frame × floor",
               "memory × floor", "frame × bare", "memory × bare"
        print "|--------------------------------------|--------------------:|-------------:|------------:|------------:|--------------:|---------------:|-------------:|--------------:|"
        for (i = 1; i <= NR; i++) {
            if (ms[i] == "failed") { printf "| %-36s | %19s |\n", name[i], "failed"; continue }
            printf "| %-36s | %16.1f ms | %9.1f ms | %8.2f MB | %11d | %13s | %14s | %12s | %13s |\n", name[i],
                   ms[i], first[i], kb[i] / 1024, faults[i], ratio(ms[i], ms[1]), ratio(kb[i], kb[1]),
                   ratio(ms[i], ms[2]), ratio(kb[i], kb[2])
        }
        print ""
        for (i = 1; i <= NR; i++) {
            if (ms[i] == "failed") continue
            line = sprintf("%s: settled first frame %s× the floor", name[i], ratio(ms[i], ms[1]))
            line = line (name[i] in old ? sprintf(", %s× the previous table'"'"'s %.1f ms", ratio(ms[i], old[name[i]]), old[name[i]]) : ", not in the previous table")
            line = line sprintf("; peak memory %s× the floor", ratio(kb[i], kb[1]))
            if (name[i] in oldkb) line = line sprintf(", %s× the previous table'"'"'s %.2f MB", ratio(kb[i], oldkb[name[i]]), oldkb[name[i]] / 1024)
            if (name[i] ~ /, LANG=/) {
                base = name[i]
                sub(/, LANG=.*/, "", base)
                for (b = 1; b <= NR; b++)
                    if (name[b] == base)
                        line = line sprintf("; against the %s in the first language: frame %s×, memory %s×", base,
                                            ratio(ms[i], ms[b]), ratio(kb[i], kb[b]))
            }
            print line
        }
    }' "$scratch/table"
for name in "${missing[@]}"; do
    echo "${name}: not installed"
done
if [ -s "$scratch/errors" ]; then
    echo
    sort "$scratch/errors" | uniq -c | sed 's/^/    /'
fi
[ -n "${STARTUP_ONLY:-}" ] && exit 0
echo
echo "Google Benchmark, in process on the headless display (real time per iteration)"
echo
printf '| %-18s | %-44s | %16s |\n' program benchmark time
printf '|%s|%s|%s|\n' "--------------------" "----------------------------------------------" "-----------------:"
awk '{ printf "| %-18s | %-44s | %13.1f %s |\n", $1, $2, $3, $4 }' "$scratch/benchmarks"
echo
echo "Idle gallery, processor time over 10 seconds (utime + stime): $((after - before)) ticks" \
     "(clock ticks of $(getconf CLK_TCK) per second; must be 0)"
