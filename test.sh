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

# What mostly waits on the clock (the real-time tests, the browser's play) runs beside the stages
# that compute: `beside NAME LOG COMMAND...` starts it with its output in LOG, `await NAME` waits
# for it, shows its output and gives its status. Each runs as a process group of its own (set -m),
# so that an early end stops it; it stays in this session, where the lower priority of the builds
# holds against it (the scheduler shares the processor between sessions first).
declare -A beside_pid beside_log beside_start
beside() {
  local name="$1" log="$2"
  shift 2
  echo "== $name: started beside the next stages, its output when it ends ($log)"
  beside_log[$name]="$log"
  beside_start[$name]=$SECONDS
  rm -f "$log.ended"
  set -m
  (
    status=0
    "$@" || status=$?
    echo "$SECONDS" >"$log.ended"
    exit "$status"
  ) >"$log" 2>&1 </dev/null &
  beside_pid[$name]=$!
  set +m
}
await() {
  local name="$1" status=0 log="${beside_log[$1]}"
  end_stage
  wait "${beside_pid[$name]}" || status=$?
  unset "beside_pid[$name]"
  local seconds=$(($(cat "$log.ended" 2>/dev/null || echo "$SECONDS") - beside_start[$name]))
  echo "== $name: its output ($seconds s, beside the other stages)"
  cat "$log"
  stage_names+=("$name (beside the others)")
  stage_seconds+=("$seconds")
  return "$status"
}
finish() {
  local status=$?
  end_stage
  for pid in "${beside_pid[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  echo "== seconds a stage"
  for i in "${!stage_names[@]}"; do printf '%6d  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"; done
  printf '%6d  in all\n' "$SECONDS"
  exit "$status"
}
trap finish EXIT

begin "formatting"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tools tests bench -name '*.cpp' -o -name '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# The tests of a build folder (with the environment given), those labelled real-time apart: they
# (the SDL host's audio device, windows under Xvfb, runs killed at chosen moments) can miss a
# deadline on a loaded machine: a failing one of them is run again, up to three times in all, so
# that only a fault that repeats fails the run. Every other test runs once.
plain_tests() { (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600 -LE real-time); }
real_time_tests() {
  (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600 -L real-time --repeat until-pass:3)
}
sanitizer_options() {
  ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
    LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$@"
}
# What computes gives way to what runs beside it against the clock, at the lowest priority (nice
# 19): Chromium runs threads of its own at nice 10.
build() { nice -n 19 cmake --build "$1" -j"$jobs"; }

# The test builds keep RelWithDebInfo's optimization with line tables alone for their debug
# information (a backtrace and a sanitizer's report still name every file and line), which
# compiles a quarter faster than full debug information.
# The g++ build compiles the tests' own code at -O1 (the game's code, which they test, keeps -O2):
# their checks and warnings are the same, their compiling takes two fifths less.
begin "build with g++ in build-test-gcc"  # ./run.sh alone builds in build/
cmake -S . -B build-test-gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DQM_TEST_OPTIMIZATION=-O1 \
  -DQM_WERROR=ON >/dev/null
build build-test-gcc
end_stage

# The game in a browser: the web build, played in headless Chromium (scripts/web-test.sh). The
# web build takes the glyph tables and DATA/ of the g++ build, and the test its programs.
mkdir -p build-web-obj
beside "browser" build-web-obj/browser-test.log \
  env QM_WERROR=ON QM_NATIVE_BUILD=build-test-gcc QM_BUILD_NICE=19 scripts/web-test.sh

begin "tests (g++)"
plain_tests build-test-gcc
beside "real-time tests (g++)" build-test-gcc/real-time-tests.log real_time_tests build-test-gcc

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
await "real-time tests (g++)"

begin "tests (sanitizers)"
sanitizer_options plain_tests build-test-asan
beside "real-time tests (sanitizers)" build-test-asan/real-time-tests.log \
  sanitizer_options real_time_tests build-test-asan
begin "fuzzing"
QM_FUZZ_BUILD=build-test-asan QM_FUZZ_BUILT=1 nice -n 19 scripts/fuzz.sh "${QM_FUZZ_SECONDS:-5}"
await "real-time tests (sanitizers)"

# The play is real-time, as the tests labelled so are: where it failed beside the other stages it
# is played once more, alone, and only a fault that repeats fails the run.
if ! await "browser"; then
  begin "browser, played again alone (it failed beside the other stages)"
  QM_WERROR=ON QM_NATIVE_BUILD=build-test-gcc scripts/web-test.sh
fi
