#!/usr/bin/env bash
# Start, a scripted session touching every control, and close, under
# valgrind: no memory errors and no leaks.
set -euo pipefail
script_tool="$1"
session=$(cat <<'SCRIPT'
click 90 150
click 90 180
click 90 260
click 90 380
click 200 50
type Hallo Welt
key Enter Ctrl+A Ctrl+C
click 210 250
click 255 275
click 255 412
key Home End
press 200 345
move 240 345
release 240 345
click 330 20
click 330 45
click 330 70
click 330 150
click 330 190
click 330 220
key Escape
click 300 300
click 330 410
dump
close
SCRIPT
)
output=$(printf '%s\n' "$session" | valgrind --quiet --error-exitcode=99 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect "$script_tool" --today 2026-12-15)
case "$output" in
  *"exit 0") ;;
  *) echo "the session did not end with exit 0:"; echo "$output"; exit 1 ;;
esac
