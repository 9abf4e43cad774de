#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) in
# build/fuzz and runs each for the given number of seconds (default 20),
# starting from the committed seeds in fuzz/corpus/<target> (read only) and
# the corpus it keeps in build/fuzz/corpus/fuzz_<target>, with the
# dictionary fuzz/<target>.dict and the options in fuzz/<target>.options
# (libFuzzer flags, one line) where there are such files.
# Fails on any crash or sanitizer report; prints the executions (and
# executions per second) per target and in total.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
tools/deps.sh
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DQXVMD_BUILD_FUZZ=ON -DQXVMD_BUILD_TESTS=OFF \
  -DQXVMD_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz --target qxvmd_fuzz
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
total=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  seeds="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  dict="fuzz/${name#fuzz_}.dict"
  [ -f "$dict" ] && dirs=("-dict=$dict" "${dirs[@]}")
  flags="fuzz/${name#fuzz_}.options"
  if [ -f "$flags" ]; then read -r -a extra <"$flags"; dirs=("${extra[@]}" "${dirs[@]}"); fi
  log="build/fuzz/$name.log"
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $name failed (log in $log)"
    exit 1
  fi
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  runs=${runs:-0}
  rate=$(sed -n 's/^stat::average_exec_per_sec: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  echo "fuzz: $name $runs executions in ${seconds}s (${rate:-0}/s)"
  total=$((total + runs))
done
echo "fuzz: total $total executions"
