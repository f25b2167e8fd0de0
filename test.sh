#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with g++ and clang++ (warnings are
# errors) and runs every test. The exit status is the verdict.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs="$(nproc)"

echo "== formatting"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tools tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror "${sources[@]}"

for compiler in g++ clang++; do
  dir="build-test-${compiler%++}"
  [ "$compiler" = g++ ] && dir=build
  echo "== build with $compiler in $dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
    -DQM_WERROR=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($compiler)"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
done

# --- The game in a browser: the web build, played in headless Chromium (scripts/web-test.sh) ---
echo "== browser"
scripts/web-test.sh
