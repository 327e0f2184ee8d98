#!/usr/bin/env bash
# Lists the functions the program runs from its start until its first frame
# is on the screen, for the linker to place side by side (see
# CMakeLists.txt). Runs build/gallery under Callgrind on a private Xvfb, in
# German and in the C locale, then in two locales whose dates the stock font
# lacks (Japanese, Arabic: fallback faces and shaping), and closes it the
# way the desktop does each time. The functions only those two run come
# last, so that they do not spread the German start-up over more pages:
# first those both run, then those of Japanese alone, then those of Arabic
# alone. Run it again when start-up changes much; a stale list costs speed,
# never correctness.
# Usage: scripts/startup-order.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=platform/framework/main/startup-order.txt
cmake --build "$build" -j2 --target gallery gallery-xshot >/dev/null

scratch=$(mktemp -d)
private_display_pid=
cleanup() {
  [ -n "$private_display_pid" ] && kill "$private_display_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
source scripts/private-display.sh
start_private_display

for locale in de_DE.UTF-8 C.UTF-8 ja_JP.UTF-8 ar_EG.UTF-8; do
  LANG=$locale LC_ALL= valgrind --tool=callgrind --demangle=no --callgrind-out-file="$scratch/$locale.out" \
    "$build/gallery" 2>/dev/null &
  gallery=$!
  "$build/gallery-xshot" --timeout 60000 --out "$scratch/shot.png" >/dev/null
  # Natively the program waits for input after its first frame before the
  # close comes; a close that is already queued would skip that wait.
  sleep 2
  "$build/gallery-xshot" --close >/dev/null
  wait "$gallery"
done

# The C library picks its string and maths functions for the processor when
# the program starts, and Valgrind's processor lacks the newer vector
# instructions: the variants a native start picks are read from the slots
# the program fills for them, and listed beside those Callgrind saw.
LANG=de_DE.UTF-8 LC_ALL= "$build/gallery" &
gallery=$!
"$build/gallery-xshot" --timeout 60000 --out "$scratch/shot.png" >/dev/null
python3 - "$gallery" >"$scratch/native" <<'PYTHON'
import bisect, os, struct, subprocess, sys
pid = sys.argv[1]
exe = os.readlink(f"/proc/{pid}/exe")
base = next(int(line.split("-")[0], 16) for line in open(f"/proc/{pid}/maps") if line.split()[-1] == exe)
relocations = subprocess.run(["readelf", "-rW", exe], capture_output=True, text=True).stdout
slots = [int(line.split()[0], 16) for line in relocations.splitlines() if "IRELATIV" in line]
symbols = sorted((int(address, 16), name) for address, kind, name in
                 (line.split() for line in subprocess.run(["nm", exe], capture_output=True, text=True).stdout.splitlines()
                  if len(line.split()) == 3) if kind in "tT")
starts = [address for address, _ in symbols]
with open(f"/proc/{pid}/mem", "rb") as memory:
    for slot in slots:
        memory.seek(base + slot)
        target = struct.unpack("<Q", memory.read(8))[0] - base
        print(symbols[bisect.bisect_right(starts, target) - 1][1])
PYTHON
"$build/gallery-xshot" --close >/dev/null
wait "$gallery"

# The data each start reads and writes: Lackey traces every access. Data
# the list names are placed side by side as well, first in their sections,
# so that the pages they lie on are fewer; ICU's data, one object of 30 MB,
# stays where it is.
traced_data() {
  LANG=$1 LC_ALL= valgrind --tool=lackey --trace-mem=yes --log-file="$scratch/trace" "$build/gallery" >/dev/null 2>&1 &
  local tracer=$! base
  "$build/gallery-xshot" --timeout 300000 --out "$scratch/shot.png" >/dev/null
  base=$(awk -v exe="$(realpath "$build/gallery")" '$6 == exe && $3 == "00000000" { split($1, r, "-"); print r[1]; exit }' \
    "/proc/$tracer/maps")
  "$build/gallery-xshot" --close >/dev/null
  wait "$tracer"
  awk '$1 == "L" || $1 == "S" || $1 == "M" { split($2, a, ","); print a[1] }' "$scratch/trace" | sort -u >"$scratch/addresses"
  rm "$scratch/trace"
  python3 - "$build/gallery" "$base" "$scratch/addresses" <<'PYTHON'
import bisect, subprocess, sys
exe, base = sys.argv[1], int(sys.argv[2], 16)
symbols = sorted((int(address, 16), int(size, 16), name) for address, size, kind, name in
                 (line.split() for line in subprocess.run(["nm", "-S", "--defined-only", exe], capture_output=True,
                                                          text=True).stdout.splitlines() if len(line.split()) == 4)
                 if kind in "rRdDbBvV" and int(size, 16) < 1 << 18)
starts = [address for address, _, _ in symbols]
seen = set()
for line in open(sys.argv[3]):
    address = int(line, 16) - base
    i = bisect.bisect_right(starts, address) - 1
    if i >= 0 and address < symbols[i][0] + symbols[i][1]:
        seen.add(symbols[i][2])
print("\n".join(sorted(seen, key=lambda name: name.encode())))
PYTHON
}
traced_data de_DE.UTF-8 >"$scratch/data.western"
traced_data ja_JP.UTF-8 | grep -vxFf "$scratch/data.western" >"$scratch/data.japanese" || true
traced_data ar_EG.UTF-8 | grep -vxFf "$scratch/data.western" >"$scratch/data.arabic" || true

# Callgrind names every function it saw once with "fn=(id) name"; nameless
# code and its own markers are left out.
functions() {
  sed -nE 's/^c?fn=\([0-9]+\) (.*)$/\1/p' "$@" |
    sed -E "s/'[0-9]+$//" | grep -vE '^(0x|\(below main\))' | LC_ALL=C sort -u
}
functions "$scratch/de_DE.UTF-8.out" "$scratch/C.UTF-8.out" >"$scratch/western"
# A native variant is listed when Callgrind saw one of the same function.
# memcpy is memmove's other name in the C library.
variant() {
  sed -nE 's/^__([a-z0-9]+(_l)?|ieee754_[a-z0-9]+)_(sse[0-9]*|ssse3|avx[0-9]*|evex|fma4?)(_.*)?$/\1/p' |
    sed 's/^memcpy$/memmove/'
}
variant <"$scratch/western" | sort -u >"$scratch/called"
while read -r name; do
  grep -qxF "$(echo "$name" | variant)" "$scratch/called" && echo "$name"
done < <(sort -u "$scratch/native") | grep -vxFf "$scratch/western" >>"$scratch/western" || true
# Then what both other languages run, what only Japanese runs and what only
# Arabic runs, so that each of them touches one stretch beyond the German one.
functions "$scratch/ja_JP.UTF-8.out" | grep -vxFf "$scratch/western" >"$scratch/japanese" || true
functions "$scratch/ar_EG.UTF-8.out" | grep -vxFf "$scratch/western" >"$scratch/arabic" || true
{
  LC_ALL=C comm -12 "$scratch/japanese" "$scratch/arabic"
  LC_ALL=C comm -23 "$scratch/japanese" "$scratch/arabic"
  LC_ALL=C comm -13 "$scratch/japanese" "$scratch/arabic"
} >"$scratch/other"
cat "$scratch/western" "$scratch/other" >"$out"
{
  cat "$scratch/data.western"
  LC_ALL=C comm -12 "$scratch/data.japanese" "$scratch/data.arabic"
  LC_ALL=C comm -23 "$scratch/data.japanese" "$scratch/data.arabic"
  LC_ALL=C comm -13 "$scratch/data.japanese" "$scratch/data.arabic"
} | grep -vxFf "$out" >>"$out" || true
echo "$(wc -l <"$out") functions and data in $out"
