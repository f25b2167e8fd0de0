#!/usr/bin/env bash
# Measures the processor time the game takes in each of its waiting states, as a player's machine
# without a graphics card sees it: under a virtual display (Xvfb) on a display number that is
# free (scripts/xvfb-display.sh), with or without a window manager.
#   scripts/measure-cpu.sh GAME_FOLDER [wm] [SECONDS] [RUNS]
# Each run plays, in a scratch copy of GAME_FOLDER with no save file: the language prompt, the
# title sequence (about 10 s, so at most 9 s of it), the main menu with its melody, the
# introduction's passage typing out (Space at the end of each page), and the first map standing
# still. It measures each state for SECONDS (20 by default) from the process's utime+stime in
# /proc/PID/stat, and prints the share of one core, min/median/max over RUNS runs (1 by
# default). SDL_AUDIODRIVER chooses the sound (dummy, disk, ...; disk writes into the scratch
# folder). Needs xvfb and xdotool (and openbox for "wm"). With QM_MEASURE_SHOT=DIR the display
# is saved in every state (imagemagick), to see that the keys arrived. Xvfb's messages are in
# the scratch folder, and shown when it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$(cd "$1" && pwd)"
wm="${2:-}"
secs="${3:-20}"
runs="${4:-1}"
# shellcheck source=scripts/xvfb-display.sh
. "$here/xvfb-display.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qm-measure-cpu.XXXXXX")"
start_display "$scratch" "$wm"
export SDL_DISKAUDIOFILE="$scratch/sdlaudio.raw"
hz="$(getconf CLK_TCK)"
states=(prompt title melody typing map)
declare -A results

ticks() {
  # The process that runs now (the front end exec's the map module under the same pid).
  awk '{print $14 + $15}' "/proc/$game_pid/stat"
}
shot() {
  if [ -n "${QM_MEASURE_SHOT:-}" ]; then
    mkdir -p "$QM_MEASURE_SHOT"
    import -window root "$QM_MEASURE_SHOT/run$run-$1.png"
  fi
}
# share STATE TICKS SECONDS: keeps one figure, the share of one core in per cent.
share() {
  results[$1]+="$(awk -v d="$2" -v hz="$hz" -v s="$3" 'BEGIN { printf "%.2f", 100 * d / hz / s }') "
}
measure() {
  local a b
  a="$(ticks)"
  sleep "$2"
  b="$(ticks)"
  share "$1" "$((b - a))" "$2"
  shot "$1"
}

for ((run = 1; run <= runs; run++)); do
  rm -rf "$scratch/game"
  cp -a "$game" "$scratch/game"
  rm -f "$scratch/game"/KELD-SAV.DAT "$scratch/game"/KELD.SWP
  cd "$scratch/game"
  ./quillmarch 2>>"$scratch/game.log" &
  game_pid=$!
  sleep 3
  measure prompt "$secs"
  press 1
  title_start="$EPOCHREALTIME"
  sleep 0.5
  measure title "$(awk -v s="$secs" 'BEGIN { print (s < 9 ? s : 9) }')"
  # The title ends on its own (about 12 s after the key); "PRESS ENTER" waits for Enter.
  sleep "$(awk -v a="$title_start" -v b="$EPOCHREALTIME" 'BEGIN { print 14 - (b - a) }')"
  press Return
  sleep 2
  measure melody "$secs"
  # The first save file is empty: Enter starts a new game, whose introduction types out page by
  # page; Space at each page's end (a page takes about 2.5 s) goes on to the next.
  press Return
  sleep 0.3
  a="$(ticks)"
  start="$EPOCHREALTIME"
  while awk -v a="$start" -v b="$EPOCHREALTIME" -v s="$secs" 'BEGIN { exit !(b - a < s - 2.6) }'; do
    sleep 2.6
    press space
  done
  sleep 2.4
  b="$(ticks)"
  share typing "$((b - a))" "$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')"
  shot typing
  # The rest of the introduction at once, then the map module's first map.
  for ((i = 0; i < 40; i++)); do
    press space
    sleep 0.15
  done
  sleep 3
  measure map "$secs"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  cd "$scratch"
done

echo "% of a core over $secs s, ${SDL_AUDIODRIVER:-default} audio${wm:+, $wm}, $runs run(s): min/median/max"
for s in "${states[@]}"; do
  # shellcheck disable=SC2086
  printf '%-8s %s\n' "$s" "$(printf '%s\n' ${results[$s]} | sort -g |
    awk '{ v[NR] = $1 } END { printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR] }')"
done
