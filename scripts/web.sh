#!/usr/bin/env bash
# Builds the game for a browser into build-web/: index.html, quillmarch.js, quillmarch.wasm and
# quillmarch.data (the packaged DATA/ folder). Any static web server can serve that folder.
#   scripts/web.sh            build
#   scripts/web.sh --serve    build, then serve it on http://127.0.0.1:8080/ (QM_WEB_PORT)
# QM_WERROR=ON makes warnings errors, as the option of the same name does in the native build.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    -h | --help)
      sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "usage: scripts/web.sh [--serve]" >&2
      exit 2
      ;;
  esac
done

# Debian's Emscripten; its JavaScript optimizer needs acorn from Debian's node-acorn.
scripts/install-missing.sh --no-recommends emscripten node-acorn
export NODE_PATH=/usr/share/nodejs
jobs="$(nproc)"

# The native build makes the glyph tables and the DATA/ folder; it keeps its build type.
# QM_NATIVE_BUILD names a native build folder that is configured already (./test.sh gives its
# g++ build's), so that no other is made.
native="${QM_NATIVE_BUILD:-build}"
if [ -n "${QM_NATIVE_BUILD:-}" ]; then
  [ -f "$native/CMakeCache.txt" ] || { echo "scripts/web.sh: $native is not a configured build" >&2; exit 2; }
elif [ -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" >/dev/null
else
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$native" -j"$jobs" --target qm_machine game_data

# A build folder configured from another source folder (the web build once had a CMake project
# of its own in web/) cannot be configured again: it is made afresh.
if [ -f build-web-obj/wasm/CMakeCache.txt ] &&
  ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build-web-obj/wasm/CMakeCache.txt; then
  rm -rf build-web-obj/wasm
fi
emcmake cmake -S . -B build-web-obj/wasm -DCMAKE_BUILD_TYPE=Release -DQM_WERROR="${QM_WERROR:-OFF}" \
  -DQM_FONT_CPP="$PWD/$native/generated/font_tables.cpp" -DQM_DATA_DIR="$PWD/$native/game/DATA" \
  >/dev/null
cmake --build build-web-obj/wasm -j"$jobs"

# The site: index.html and the build's files under names with their content's hash, each also
# compressed beside itself (web/site.mjs).
site=build-web
node web/site.mjs build-web-obj/wasm "$site"

if [ "$serve" = 1 ]; then
  exec node web/serve.mjs "$site" "${QM_WEB_PORT:-8080}"
fi
