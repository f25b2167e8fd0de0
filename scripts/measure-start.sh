#!/usr/bin/env bash
# Measures how fast the programs start and hand off, as a player sees it: under a virtual display
# (Xvfb) on a display number that is free (scripts/xvfb-display.sh), with or without a window
# manager.
#   scripts/measure-start.sh GAME_FOLDER [wm] [RUNS]
# In a scratch copy of GAME_FOLDER whose first save file holds a game, each of RUNS runs (7 by
# default) opens that game from the menu (the front end hands off to the map module) and leaves
# the map with Escape and Y (the module hands back). With QM_TRACE_TIMES set, the SDL host writes the
# moments it is measured by to standard error: the exec, the window gone, the first frame shown,
# and the steps between.
# Printed, min/median/max in milliseconds:
#   first frame after exec   from the exec (or the launch) to the program's first frame
#   black                    from the old program's window gone to the new program's first frame
# SDL_AUDIODRIVER chooses the sound (dummy, disk, ...; unset, SDL's drivers are tried as the game
# does, which on a machine without a sound device is the failed probe). Needs xvfb, xdotool
# (and openbox for "wm").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$(cd "$1" && pwd)"
wm="${2:-}"
runs="${3:-7}"
qmtool="${QM_QMTOOL:-$game/../qmtool}"
# shellcheck source=scripts/xvfb-display.sh
. "$here/xvfb-display.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/qm-measure-start.XXXXXX")"
start_display "$scratch" "$wm"
export SDL_DISKAUDIOFILE="$scratch/sdlaudio.raw" QM_TRACE_TIMES=1
trace="$scratch/trace.txt"
: >"$trace"

cp -a "$game" "$scratch/game"
cd "$scratch/game"
rm -f KELD-SAV.DAT KELD.SWP
"$qmtool" record --save KELD-SAV.DAT 1 >/dev/null

presents() { grep -c ' first-present ' "$trace" || true; }
# Waits until the programs have shown N first frames (30 s at most).
wait_presents() {
  local i
  for ((i = 0; i < 3000; i++)); do
    [ "$(presents)" -ge "$1" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "measure-start: the program did not show its first frame (see $scratch/game.log)" >&2
  exit 1
}

bash -c 'echo "quillmarch-time launch ${EPOCHREALTIME/,/.}" >&2; exec ./quillmarch' \
  2> >(tee -a "$trace" | grep -v '^quillmarch-time ' >>"$scratch/game.log") &
game_pid=$!
wait_presents 1
for ((run = 1; run <= runs; run++)); do
  n="$(presents)"
  sleep 0.5
  press 1
  # Any key skips the title but for the moments its jingle plays.
  for ((i = 0; i < 8; i++)); do
    sleep 0.3
    press Escape
  done
  sleep 0.5
  press Return  # past "PRESS ENTER"
  sleep 1.2
  press Return  # the first save file: its game goes on in the map module
  wait_presents "$((n + 1))"
  sleep 1
  press Escape  # the map asks first whether to go back to the menu
  sleep 0.3
  press y
  wait_presents "$((n + 2))"
done
kill "$game_pid" 2>/dev/null || true
game_pid=

echo "milliseconds, ${SDL_AUDIODRIVER:-default} audio${wm:+, $wm}, $runs runs: min/median/max"
awk '
  function stats(name, list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    if (n) printf "%-42s %6.1f / %6.1f / %6.1f  (%d)\n", name, v[1], v[int((n + 1) / 2)], v[n], n
  }
  $1 != "quillmarch-time" { next }
  $2 == "launch" { start = $3; gone = $3; last = $3 }
  # Where a start goes, step by step: loading the program and its libraries, SDL starting its
  # video (the display connection, the input method), the window made, mapped (a window kept
  # hidden until its first picture, after a hand-off), the first picture scaled, and shown.
  $2 == "host" { loading = loading " " 1000 * ($3 - last); last = $3 }
  $2 == "video" { video = video " " 1000 * ($3 - last); last = $3 }
  $2 == "window" { made = made " " 1000 * ($3 - last); last = $3 }
  $2 == "mapped" { mapped = mapped " " 1000 * ($3 - last); last = $3 }
  $2 == "scaled" { scaled = scaled " " 1000 * ($3 - last); last = $3 }
  # The window goes at the exec at the latest (the process that drew it is gone).
  $2 == "window-gone" { gone = $3; goneSeen = 1 }
  $2 == "exec" { start = $3; last = $3; if (!goneSeen) gone = $3; hops++ }
  $2 == "first-present" {
    ms = 1000 * ($3 - start); black = 1000 * ($3 - gone); goneSeen = 0
    shown = shown " " 1000 * ($3 - last)
    module = hops % 2 == 1
    if (module) { firstModule = firstModule " " ms; blackTo = blackTo " " black }
    else { firstFront = firstFront " " ms; if (hops) blackBack = blackBack " " black }
  }
  END {
    stats("the front end: first frame after exec", firstFront)
    stats("the map module: first frame after exec", firstModule)
    stats("black, front end -> map module", blackTo)
    stats("black, map module -> front end", blackBack)
    print "each start, step by step:"
    stats("  exec -> the host starts (loading)", loading)
    stats("  -> SDL video started", video)
    stats("  -> the window made", made)
    stats("  -> mapped (after a hand-off)", mapped)
    stats("  -> the first picture scaled", scaled)
    stats("  -> on the screen", shown)
  }' "$trace"
