#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with g++ and with clang++ and the
# sanitizers (warnings are errors) and runs every test. The exit status is the verdict.
set -euo pipefail
cd "$(dirname "$0")"
top="$(pwd)"
scripts/setup.sh test
jobs="$(nproc)"

echo "== formatting"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tools tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# Runs the tests of a build folder (with the environment given). The tests labelled real-time
# (the SDL host's audio device, windows under Xvfb, runs killed at chosen moments) can miss a
# deadline on a loaded machine: a failing one of them is run again, up to three times in all, so
# that only a fault that repeats fails the run. Every other test runs once.
run_tests() {
  (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600 -LE real-time &&
    ctest --output-on-failure -j"$jobs" --timeout 600 -L real-time --repeat until-pass:3)
}
# The test builds keep RelWithDebInfo's optimization with line tables alone for their debug
# information (a backtrace and a sanitizer's report still name every file and line), which
# compiles a quarter faster than full debug information.
echo "== build with g++ in build-test-gcc"  # ./run.sh alone builds in build/
cmake -S . -B build-test-gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQM_WERROR=ON >/dev/null
cmake --build build-test-gcc -j"$jobs"
echo "== tests (g++)"
run_tests build-test-gcc

# The tests once more, built with clang++ (warnings are errors; this is the one clang build),
# AddressSanitizer, UndefinedBehaviorSanitizer and the instrumentation of libFuzzer: any finding
# fails the run. Then every fuzz target for a few seconds (scripts/fuzz.sh; README, "Fuzzing",
# for a longer run).
scripts/need-clang-runtime.sh
echo "== build with sanitizers (clang++, address and undefined) in build-test-asan"
cmake -S . -B build-test-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DQM_WERROR=ON \
  -DQM_SANITIZE=address,undefined -DQM_FUZZ=ON >/dev/null
cmake --build build-test-asan -j"$jobs"
echo "== tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests build-test-asan
echo "== fuzzing"
QM_FUZZ_BUILD=build-test-asan scripts/fuzz.sh "${QM_FUZZ_SECONDS:-5}"

# --- The game in a browser: the web build, played in headless Chromium (scripts/web-test.sh) ---
echo "== browser"
# The web build takes the glyph tables and DATA/ of the g++ build, and the test its programs.
QM_WERROR=ON QM_NATIVE_BUILD=build-test-gcc scripts/web-test.sh
