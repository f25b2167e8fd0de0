# Sourced by the measuring scripts: a virtual display (Xvfb) on a display number that is free,
# its errors kept, and the game's window found and given keys.
#   start_xvfb SCRATCH     starts Xvfb, exports DISPLAY, sets xvfb_pid
#   press KEY              sends one key to the window named "Quillmarch"
#   stop_xvfb              stops the Xvfb this script started
#   start_display SCRATCH [wm]
#                          start_xvfb, then openbox for "wm"; on exit the game (game_pid), the
#                          window manager and Xvfb are stopped and SCRATCH/game is removed
# QM_DISPLAYS=FIRST-LAST (100-899 by default) is the range of display numbers tried, lowest first;
# a number is taken when its socket or its lock file exists. The display does not reset when its
# last client leaves (-noreset), as a desktop's does not: else every hand-off between the
# programs, with no other client, would wait for the whole server to start again.

display_free() {
  [ ! -e "/tmp/.X11-unix/X$1" ] && [ ! -e "/tmp/.X$1-lock" ]
}

start_xvfb() {
  local scratch="$1" range="${QM_DISPLAYS:-100-899}" n
  local first="${range%-*}" last="${range#*-}"
  xvfb_pid=
  for ((n = first; n <= last; n++)); do
    display_free "$n" || continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Up when its socket is there; a display taken at the same moment makes it exit.
    local i
    for ((i = 0; i < 100; i++)); do
      [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ] &&
      [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    echo "Xvfb could not start on :$n:" >&2
    cat "$scratch/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  echo "no free display in $range (QM_DISPLAYS)" >&2
  return 1
}

stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
}

press() {
  local w
  w="$(xdotool search --sync --name '^Quillmarch$' | tail -1)"
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true
  xdotool key --clearmodifiers "$1"
}

start_display() {
  game_pid=
  wm_pid=
  measure_scratch="$1"
  trap stop_display EXIT
  start_xvfb "$1"
  if [ "${2:-}" = wm ]; then
    openbox >"$1/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
}

stop_display() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$measure_scratch/game"
}
