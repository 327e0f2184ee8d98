#!/usr/bin/env bash
# Fails when code outside platform/user reaches into the window manager's
# internals: its internal header, its state class or the accessor of the
# current window manager. Controls, the framework, the program, tools, tests
# and benchmarks go through platform/winapi.h, platform/user/control_support.h
# and the queries of platform/user/window_manager.h. The public headers of
# platform/user must not hand the internals out either.
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2

internals='platform/user/internal/|\bWindowManagerState\b|\buser::wm\b|\bwm\(\)|\buser::g_current\b'
outside=$(grep -rnE "$internals" --include='*.cpp' --include='*.h' --include='*.cc' --include='*.hpp' \
    --exclude-dir=build --exclude-dir='build-*' --exclude-dir=.git . |
    grep -v '^\./platform/user/')
public=$(grep -nE 'platform/user/internal/' platform/user/*.h)
found=$(printf '%s\n%s\n' "$outside" "$public" | sed '/^$/d')
if [ -n "$found" ]; then
    echo "the window manager's internals are reached from outside platform/user:"
    echo "$found"
    exit 1
fi
