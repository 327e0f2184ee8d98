#!/usr/bin/env bash
# Runs a check of the program through AT-SPI as a screen reader meets it:
# a private X server, a private session bus with its own accessibility bus,
# and the check script, which starts the program itself. Bounded in time
# (SESSION_SECONDS, 120 unless set);
# whatever the session bus started (the bus launcher, the registry) goes
# with the process group at the end.
#
#     run_session.sh PYTHON SCRIPT GALLERY [ARGS...]
set -uo pipefail
python=$1
script=$2
shift 2

work=$(mktemp -d)
cleanup() {
    [ -n "${session:-}" ] && kill -- -"$session" 2>/dev/null
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself; -noreset keeps it when the registry,
# its last client for a moment, lets go.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start"
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
# The launcher would otherwise keep the setting in the user's settings, and
# put its bus socket where other sessions put theirs.
export GSETTINGS_BACKEND=memory
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME="$work/home"
mkdir "$HOME"
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS
export LC_ALL=C.UTF-8

setsid timeout "${SESSION_SECONDS:-120}" dbus-run-session -- "$python" "$script" "$@" &
session=$!
wait "$session"
status=$?
exit "$status"
