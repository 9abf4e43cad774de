#!/usr/bin/env bash
# Builds the library (optimised) and runs its benchmarks; arguments go to
# the benchmark program (e.g. --benchmark_filter=CopyRow).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXVMD_BUILD_TESTS=OFF
cmake --build build/bench
build/bench/bench/qxvmd_bench "$@"
