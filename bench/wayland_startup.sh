#!/bin/bash
# Start-up and peak memory of the gallery on Wayland beside a bare Wayland
# client that commits one full buffer of the same size, on one private
# headless sway (pixman, no GPU), the two taking turns in every round.
# Usage: bench/wayland_startup.sh [BUILD_DIR]   (default: build)
# ROUNDS and RUNS as in run_all.sh.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
rounds=${ROUNDS:-5}
runs=${RUNS:-3}

echo "Building in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target gallery gallery-wayland wayland-startup wayland-bare-window >/dev/null

runtime=$(mktemp -d)
sway_pid=
cleanup() {
    [ -n "$sway_pid" ] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

# sway refuses to run as root; nobody runs it then, in a runtime folder of
# its own. Frames go out as soon as something changed (a high refresh), so
# that the output's pace does not hide the programs' own time.
cat >"$runtime/config" <<CONFIG
xwayland disable
swaybg_command -
default_border none
default_floating_border none
output HEADLESS-1 mode --custom 1280x1024@1000Hz position 0 0 scale 1
for_window [title="Test"] floating enable, move position 0 0
CONFIG
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$runtime"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 "${as_user[@]}" sway -c "$runtime/config" \
    >"$runtime/sway.log" 2>&1 &
sway_pid=$!
for _ in $(seq 200); do
    ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$runtime/wayland-1" ] && break
    sleep 0.05
done
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-1
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
export SWAYSOCK
unset DISPLAY GALLERY_BACKEND

startup="$build/bench/wayland-startup"
bare="$build/bench/wayland-bare-window"
gallery="$build/gallery"
declare -A times memory
for _ in $(seq "$rounds"); do
    for program in bare gallery; do
        read -r ms _ kb _ < <("$startup" "$runs" "${!program}")
        times[$program]+="$ms "
        memory[$program]+="$kb "
    done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
bare_ms=$(echo "${times[bare]}" | median)
bare_kb=$(echo "${memory[bare]}" | median)
echo "| program | first frame | ratio | peak memory | ratio |"
echo "|---|---|---|---|---|"
for program in bare gallery; do
    ms=$(echo "${times[$program]}" | median)
    kb=$(echo "${memory[$program]}" | median)
    name=$([ "$program" = bare ] && echo "bare Wayland client (\`wayland-bare-window\`)" || echo gallery)
    awk -v n="$name" -v ms="$ms" -v kb="$kb" -v bms="$bare_ms" -v bkb="$bare_kb" \
        'BEGIN {printf "| %s | %.1f ms | %.2f | %.1f MB | %.2f |\n", n, ms, ms / bms, kb / 1024, kb / bkb}'
done
