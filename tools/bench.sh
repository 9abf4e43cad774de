#!/usr/bin/env bash
# Builds the library (optimised) and runs its benchmarks beside the scalar
# twins and the peer kernels, ending with one summary table per family.
#   tools/bench.sh               every benchmark briefly, summaries only
#   tools/bench.sh --full        full-length runs, every result printed
#   tools/bench.sh --family=X    only the families whose name contains X
# Other arguments go to the benchmark program (e.g. --benchmark_filter=...).
# The build uses every core (QXVMD_JOBS=<n> limits it to n); the benchmarks
# themselves run one at a time on one thread.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh --bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXVMD_BUILD_TESTS=OFF
cmake --build build/bench -j "${QXVMD_JOBS:-$(nproc)}"
build/bench/bench/qxvmd_bench "$@"
