#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) into build/ and starts it from build/game/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quillmarch
cd build/game
exec ./quillmarch "$@"
