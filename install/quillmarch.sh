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
mkdir -p "$game/DATA"
cp -R "$programs/DATA/." "$game/DATA/"
for program in quillmarch quillmarch-map; do
  ln -sfn "$programs/$program" "$game/$program"
done
for code in A B C D E F G H I J K L M N O; do
  ln -sfn quillmarch-map "$game/MAP-$code.PBC"
done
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
