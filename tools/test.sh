#!/usr/bin/env bash
# Builds the library and its tests and runs them with CTest.
#   tools/test.sh              optimised build in build/test
#   tools/test.sh --sanitize   the same under AddressSanitizer and UBSan, in build/asan
# The build and CTest use every core; QXVMD_JOBS=<n> limits both to n.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
build=build/test
jobs="${QXVMD_JOBS:-$(nproc)}"
opts=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  build=build/asan
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DQXVMD_SANITIZE=address,undefined")
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$build" -G Ninja -DQXVMD_BUILD_BENCH=OFF "${opts[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
