#!/usr/bin/env bash
# Checks the boundaries the linker cannot see.
#
# Each layer of platform/ may include the headers of the layers it links and
# platform/winapi.h, no others: a header of a layer above that holds only
# types or inline code would otherwise slip through every link. The
# program's start-up (platform/framework/main/) ties all layers together.
#
# Code outside platform/user must not reach into the window manager's
# internals: its internal header, its state class or the accessor of the
# current window manager. Controls, the framework, the program, tools, tests
# and benchmarks go through platform/winapi.h, platform/user/control_support.h
# and the queries of platform/user/window_manager.h. The public headers of
# platform/user must not hand the internals out either.
set -uo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root" || exit 2
status=0

# The layers each layer links, itself included (platform/*/CMakeLists.txt).
declare -A reaches=(
    [display]="display"
    [gdi]="display gdi"
    [user]="display gdi user"
    [controls]="display gdi user controls"
    [framework]="display gdi user controls framework"
    [accessibility]="display gdi user accessibility"
)
for layer in "${!reaches[@]}"; do
    allowed=$(echo "${reaches[$layer]}" | tr ' ' '|')
    upward=$(find "platform/$layer" -path platform/framework/main -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 |
        xargs -0 grep -nE '^\s*#\s*include\s+"platform/' |
        grep -vE "#\s*include\s+\"platform/(($allowed)/|winapi\.h\")")
    if [ -n "$upward" ]; then
        echo "platform/$layer includes a header of a layer it does not link:"
        echo "$upward"
        status=1
    fi
done

internals='platform/user/internal/|\bWindowManagerState\b|\buser::wm\b|\bwm\(\)|\buser::g_current\b'
outside=$(grep -rnE "$internals" --include='*.cpp' --include='*.h' --include='*.cc' --include='*.hpp' \
    --exclude-dir=build --exclude-dir='build-*' --exclude-dir=.git . |
    grep -v '^\./platform/user/')
public=$(grep -nE 'platform/user/internal/' platform/user/*.h)
found=$(printf '%s\n%s\n' "$outside" "$public" | sed '/^$/d')
if [ -n "$found" ]; then
    echo "the window manager's internals are reached from outside platform/user:"
    echo "$found"
    status=1
fi
exit $status
