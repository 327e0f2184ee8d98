# Sourced by scripts that need an X server of their own: on a private one
# nothing else draws or takes processor time, and no display is required.
#
# start_private_display [SCREEN] starts Xvfb with a screen of that size
# (1024x768x24 unless given) on a free display number, waits until it
# accepts connections and exports DISPLAY for it; its process id is left in
# private_display_pid for the caller to stop.
start_private_display() {
  local number fd
  # Xvfb picks the number itself and writes it once it is ready.
  exec {fd}< <(Xvfb -displayfd 1 -nolisten tcp -noreset -screen 0 "${1:-1024x768x24}" 2>/dev/null)
  private_display_pid=$!
  if ! read -r -t 10 number <&"$fd"; then
    echo "$(basename "$0"): the virtual X server did not start" >&2
    return 1
  fi
  exec {fd}<&-
  export DISPLAY=":$number"
}
