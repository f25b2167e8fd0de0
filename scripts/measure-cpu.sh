#!/usr/bin/env bash
# Measures the processor time the game takes while it waits, as a player's machine without a
# graphics card sees it: under a virtual display (Xvfb), with or without a window manager.
#   scripts/measure-cpu.sh GAME_FOLDER [wm] [SECONDS]
# Prints the share of one core over SECONDS (20 by default) at the language prompt, while the
# title draws and while the menu plays its melody, from the process's utime+stime in
# /proc/PID/stat. Needs xvfb and xdotool (and openbox for "wm"). With QM_MEASURE_SHOT=FILE.png
# (and imagemagick) the display is saved at the end, to see that the keys arrived. Further
# arguments go to the game.
set -euo pipefail
game="$(cd "$1" && pwd)"
wm="${2:-}"
secs="${3:-20}"
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
if [ "$wm" = wm ]; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi
cd "$game"
./quillmarch "${@:4}" 2>/dev/null &
game_pid=$!
pids+=("$game_pid")
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz="$(getconf CLK_TCK)"
measure() {
  local a b
  a="$(ticks)"
  sleep "$secs"
  b="$(ticks)"
  awk -v d="$((b - a))" -v hz="$hz" -v s="$secs" -v what="$1" \
    'BEGIN { printf "%-22s %5.1f %% of a core\n", what, 100 * d / hz / s }'
}
press() {
  local w
  w="$(xdotool search --sync --name '^Quillmarch$' | head -1)"
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" || true
  xdotool key --clearmodifiers "$1"
}
sleep 3
measure "language prompt"
press 1
sleep 0.5
measure "title drawing"
press space
sleep 1
press space
sleep 2
measure "menu melody"
if [ -n "${QM_MEASURE_SHOT:-}" ]; then import -window root "$QM_MEASURE_SHOT"; fi
