#!/usr/bin/env bash
# Installs what playing needs, builds the game (Release) into build/ and starts it in the player's
# game folder, $XDG_DATA_HOME/quillmarch (~/.local/share/quillmarch), where the save file lives:
# it survives rm -rf build. The tests build in folders of their own (./test.sh).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_WERROR=OFF >/dev/null
cmake --build build -j"$(nproc)" --target quillmarch quillmarch_map game_data
QUILLMARCH_PROGRAMS="$PWD/build/game" exec install/quillmarch.sh "$@"
