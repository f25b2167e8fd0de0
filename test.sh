#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds with g++ and with clang++ and the
# sanitizers (warnings are errors) and runs every test. The exit status is the verdict; the
# seconds each stage took close the output.
set -euo pipefail
cd "$(dirname "$0")"
top="$(pwd)"
scripts/setup.sh test
jobs="$(nproc)"

# The stages' names and seconds, printed at the end (also when a stage fails).
stage_names=()
stage_seconds=()
stage_name=""
stage_start=0
begin() {
  end_stage
  stage_name="$1"
  stage_start=$SECONDS
  echo "== $1"
}
end_stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
  fi
  stage_name=""
}
# The browser stage runs beside the others (below); a run that ends early stops it.
browser_pid=""
finish() {
  local status=$?
  end_stage
  if [ -n "$browser_pid" ]; then kill -TERM -- "-$browser_pid" 2>/dev/null || true; fi
  echo "== seconds a stage"
  for i in "${!stage_names[@]}"; do printf '%6d  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"; done
  printf '%6d  in all\n' "$SECONDS"
  exit "$status"
}
trap finish EXIT

begin "formatting"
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
# The builds give way (nice) to what runs beside them against the clock: the browser's play and
# the real-time tests.
build() { nice -n 10 cmake --build "$1" -j"$jobs"; }
# The test builds keep RelWithDebInfo's optimization with line tables alone for their debug
# information (a backtrace and a sanitizer's report still name every file and line), which
# compiles a quarter faster than full debug information.
begin "build with g++ in build-test-gcc"  # ./run.sh alone builds in build/
cmake -S . -B build-test-gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQM_WERROR=ON >/dev/null
build build-test-gcc

# --- The game in a browser: the web build, played in headless Chromium (scripts/web-test.sh) ---
# The web build takes the glyph tables and DATA/ of the g++ build, and the test its programs. The
# play mostly waits on the clock, so it runs beside the stages below; its output comes at the end.
# It runs as a process group of its own (set -m), so that an early end stops its browser with it;
# it stays in this session, where the lower priority of the builds holds against it.
browser_log="build-web-obj/browser-test.log"
mkdir -p build-web-obj
echo "== browser: started beside the stages below, its output at the end ($browser_log)"
browser_started=$SECONDS
set -m
QM_WERROR=ON QM_NATIVE_BUILD=build-test-gcc QM_BUILD_NICE=10 \
  scripts/web-test.sh >"$browser_log" 2>&1 </dev/null &
browser_pid=$!
set +m

begin "tests (g++)"
run_tests build-test-gcc

# The tests once more, built with clang++ (warnings are errors; this is the one clang build),
# AddressSanitizer, UndefinedBehaviorSanitizer and the instrumentation of libFuzzer: any finding
# fails the run. Then every fuzz target for a few seconds (scripts/fuzz.sh; README, "Fuzzing",
# for a longer run). The benchmarks, built and kept building by the g++ build, are left out.
scripts/need-clang-runtime.sh
begin "build with sanitizers (clang++, address and undefined) in build-test-asan"
cmake -S . -B build-test-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" -DQM_WERROR=ON \
  -DQM_SANITIZE=address,undefined -DQM_FUZZ=ON -DQM_BENCHMARKS=OFF >/dev/null
build build-test-asan
begin "tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests build-test-asan
begin "fuzzing"
QM_FUZZ_BUILD=build-test-asan scripts/fuzz.sh "${QM_FUZZ_SECONDS:-5}"

begin "browser (the rest of its time)"
browser_status=0
wait "$browser_pid" || browser_status=$?
browser_pid=""
browser_seconds=$((SECONDS - browser_started))
echo "-- the browser stage's output ($browser_seconds s from its start):"
cat "$browser_log"
end_stage
stage_names+=("browser in all, beside the stages from the tests (g++) on")
stage_seconds+=("$browser_seconds")
# The play is real-time, as the tests labelled so are: where it failed beside the other stages it
# is played once more, alone, and only a fault that repeats fails the run.
if [ "$browser_status" != 0 ]; then
  begin "browser, played again alone (it failed beside the other stages)"
  QM_WERROR=ON QM_NATIVE_BUILD=build-test-gcc scripts/web-test.sh
fi
