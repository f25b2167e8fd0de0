#!/bin/sh
# quillmarch: starts the game in the player's game folder, $XDG_DATA_HOME/quillmarch
# (~/.local/share/quillmarch), where the save file lives. The first start makes the folder; every
# start brings its data files and its links to the programs up to date with the game the
# command belongs to, and leaves what the game wrote there (the save file, the unlock file) alone.
# QUILLMARCH_HOME names another game folder; QUILLMARCH_PROGRAMS another folder of programs.
set -eu
here=$(dirname "$(readlink -f "$0")")
programs="${QUILLMARCH_PROGRAMS:-$here/../lib/quillmarch}"
game="${QUILLMARCH_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quillmarch}"
[ -d "$programs" ] && programs=$(cd "$programs" && pwd)
if [ ! -x "$programs/quillmarch" ] || [ ! -d "$programs/DATA" ]; then
  echo "quillmarch: the game's programs and DATA are not in $programs" >&2
  exit 1
fi
update() {
  mkdir -p "$game/DATA" || return 1
  cp -R "$programs/DATA/." "$game/DATA/" || return 1
  for program in quillmarch quillmarch-map; do
    ln -sfn "$programs/$program" "$game/$program" || return 1
  done
  for code in A B C D E F G H I J K L M N O; do
    ln -sfn quillmarch-map "$game/MAP-$code.PBC" || return 1
  done
}
# A game folder that cannot be written (read-only) is said once, by name; the game still starts
# when the folder already holds it, and can then be played but not saved.
if ! update 2>/dev/null; then
  echo "quillmarch: the game folder $game cannot be written, so its data was not brought up to date" >&2
  if [ ! -x "$game/quillmarch" ] || [ ! -d "$game/DATA" ]; then
    exit 1
  fi
fi
# The files the options name stay where the player meant them, relative to this folder.
count=$#
path_follows=
for argument in "$@"; do
  if [ -n "$path_follows" ] && [ "${argument#/}" = "$argument" ]; then
    argument="$PWD/$argument"
  fi
  path_follows=
  case "$argument" in --keys | --shots | --wav) path_follows=1 ;; esac
  set -- "$@" "$argument"
done
shift "$count"
cd "$game"
exec ./quillmarch "$@"
