#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (clang++ with AddressSanitizer and
# UndefinedBehaviorSanitizer) for SECONDS each (default 10), and fails on any finding: a crash,
# a sanitizer report, an input that runs longer than a second or allocates more than 256 MB.
#
#   scripts/fuzz.sh [SECONDS]
#
# The build folder is $QM_FUZZ_BUILD (default build-fuzz); it is configured and built when
# needed. Each target starts from its seeds in fuzz/corpus/<name>/, the game's built data and
# what earlier runs found (the working corpus in <build>/fuzz-corpus/<name>/, kept between
# runs), with the words of its format from fuzz/dict/<name>.dict. A finding is written to
# <build>/fuzz-findings/; mend it, then keep the input in fuzz/corpus/<name>/, where the tests
# run it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
build="${QM_FUZZ_BUILD:-build-fuzz}"
jobs="$(nproc)"
scripts/need-clang-runtime.sh
targets=(draw_macro music_macro save_file unlock script tileset key_script hand_off map)

# QM_FUZZ_BUILT=1: the build's fuzz targets are built already (./test.sh's, which runs its
# real-time tests in that folder meanwhile): it is neither configured nor built again.
if [ "${QM_FUZZ_BUILT:-0}" != 1 ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQM_SANITIZE=address,undefined -DQM_FUZZ=ON >/dev/null
  cmake --build "$build" -j"$jobs" --target fuzz_targets >/dev/null
fi

data="$build/game/DATA"
work="$build/fuzz-corpus"
findings="$build/fuzz-findings"
logs="$build/fuzz-logs"
mkdir -p "$findings" "$logs"

# Seeds from the built data: every line of the picture files as a macro (on both screens),
# every tileset, the scripts, the map and its index.
seed_from_data() {
  local name="$1" dir="$work/$1"
  mkdir -p "$dir"
  case "$name" in
    draw_macro)
      local n=0
      for f in "$data"/BMP-LIB3.DAT "$data"/BMP-LIB4.DAT "$data"/KELD-RET.DAT "$data"/SPRITES.DAT; do
        while IFS= read -r line; do
          n=$((n + 1))
          printf '\001%s' "${line%$'\r'}" >"$dir/data-$n"
        done <"$f"
      done ;;
    tileset) for f in "$data"/?.TIL; do cp "$f" "$dir/data-$(basename "$f")"; done ;;
    script) cp "$data"/KEL-TEX1.DAT "$dir/data-en"; cp "$data"/KEL-TEX2.DAT "$dir/data-es" ;;
    map)
      for f in "$data"/*.MAP; do { printf '\000'; cat "$f"; } >"$dir/data-$(basename "$f")"; done
      if [ -f "$data/STORY.IDX" ]; then { printf '\001'; cat "$data/STORY.IDX"; } >"$dir/data-index"; fi ;;
  esac
  cp fuzz/corpus/"$name"/* "$dir"/
}

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_target() {
  local name="$1"
  "$build/${name}_fuzz" "$work/$name" -dict="fuzz/dict/$name.dict" -max_total_time="$seconds" \
    -timeout=1 -malloc_limit_mb=256 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" >"$logs/$name.log" 2>&1
}

for name in "${targets[@]}"; do seed_from_data "$name"; done
declare -A pids
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$name" &
  pids[$name]=$!
done
failed=0
for name in "${targets[@]}"; do
  if wait "${pids[$name]}"; then
    stats=$(grep -E '^#[0-9]+.*DONE' "$logs/$name.log" | tail -1 | sed -E 's/^#([0-9]+)\s+DONE\s+/\1 runs, /')
    echo "fuzz $name: ${stats:-done}"
  else
    failed=1
    echo "fuzz $name: FINDING (log $logs/$name.log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written|timeout|out-of-memory|malloc' \
      "$logs/$name.log" | head -n 12
  fi
done
exit "$failed"
