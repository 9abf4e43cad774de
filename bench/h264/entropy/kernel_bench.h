// Shared pieces of the H.264 transform and quantisation benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace h264bench {

// Deterministic residual-like values in -amplitude..amplitude.
template <class T, int N>
void fillResidual(T (&v)[N], int amplitude, uint32_t seed = 12345) {
  for (int i = 0; i < N; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = static_cast<T>(static_cast<int>((seed >> 16) % (2 * amplitude + 1)) - amplitude);
  }
}

// Runs `call` once per iteration and keeps `out`, what it writes, alive.
template <class F, class O>
void runKernel(benchmark::State& state, F&& call, O& out) {
  for (auto _ : state) {
    call();
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}

// Calls body(i) for i = 0, 1, 2, ... once per iteration, so that a kernel
// can cycle through a set of blocks.
template <class F>
void cycle(benchmark::State& state, F&& body) {
  int i = 0;
  for (auto _ : state) {
    body(i++);
    benchmark::ClobberMemory();
  }
}

}  // namespace h264bench
