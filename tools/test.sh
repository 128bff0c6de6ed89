#!/usr/bin/env bash
# Builds the project and runs the whole suite headless: once in a normal build, once
# with AddressSanitizer + UndefinedBehaviorSanitizer, then every fuzz target briefly.
# Usage: tools/test.sh [--quick]   (--quick: normal build only)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/setup.sh

export QF_HEADLESS=1 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
fuzz_seconds=${QF_FUZZ_SECONDS:-20}

run_suite() {   # <build dir> <label> [cmake args...]
  local dir=$1 label=$2; shift 2
  echo "== $label: configure and build in $dir"
  cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
  echo "== $label: tests"
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300)
}

mkdir -p build
run_suite build/release "normal build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ $quick = 1 ] && exit 0

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ubsan.supp"
run_suite build/asan "sanitizer build" -DCMAKE_BUILD_TYPE=Debug -DQF_SANITIZE=ON -DQF_BENCHMARKS=OFF

echo "== fuzzers: build with clang"
cmake -S "$root" -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQF_FUZZ=ON -DQF_TESTS=OFF -DQF_BENCHMARKS=OFF >build/fuzz.configure.log 2>&1 || { cat build/fuzz.configure.log; exit 1; }
cmake --build build/fuzz -j "$jobs"
fuzz_pass=0 fuzz_fail=0
while read -r exe corpus; do
  [ -n "$exe" ] || continue
  name=$(basename "$exe")
  work=$(mktemp -d)
  seeds=()
  [ -n "$corpus" ] && [ -d "$corpus" ] && seeds=("$corpus")
  echo "== fuzz $name for ${fuzz_seconds}s"
  if (cd "$work" && "$exe" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 "$work" "${seeds[@]}" >"$work/log" 2>&1); then
    fuzz_pass=$((fuzz_pass + 1))
  else
    tail -n 60 "$work/log"; fuzz_fail=$((fuzz_fail + 1))
  fi
  rm -rf "$work"
done < build/fuzz/fuzzers.txt
echo "fuzz: $fuzz_pass passed, $fuzz_fail failed"
[ $fuzz_fail = 0 ]
