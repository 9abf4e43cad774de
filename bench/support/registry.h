// Benchmark registry: each family lists its kernels once, each with the
// SSSE3 kernel, its scalar twin and the peer kernels of the same meaning,
// and registers them in one call. Benchmarks are named
//   <Kernel>/ssse3, <Kernel>/scalar, <Kernel>/peer-<name>
// and the benchmark program ends with one summary table per family: the
// time of each variant and the ratios scalar / ssse3 and best peer / ssse3
// (above 1: ours is faster).
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qxvbench {

// One timed variant: runs the state loop itself, so the per-call cost is
// the kernel's, not an indirect call's.
using Runner = std::function<void(benchmark::State&)>;

// The timing loops. Each runs the state loop itself and clobbers memory
// after every call, so that stores to the outputs are kept.

// Calls body(i) with i = 0, 1, 2, ... once per iteration, for kernels that
// cycle through a set of inputs.
template <class F>
void cycle(benchmark::State& state, F&& body) {
  unsigned i = 0;
  for (auto _ : state) {
    body(i++);
    benchmark::ClobberMemory();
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

// A runner that calls f() once per iteration.
template <class F>
Runner loop(F f) {
  return [f](benchmark::State& state) mutable {
    for (auto _ : state) {
      f();
      benchmark::ClobberMemory();
    }
  };
}

// A runner that calls f(i) with i = 0, 1, 2, ... once per iteration.
template <class F>
Runner cycle(F f) {
  return [f](benchmark::State& state) mutable { cycle(state, f); };
}

// Row names of the four half-sample positions (slots mcType >> 2): the
// horizontal, then the vertical offset, F full- or H half-sample.
inline const char* const kHalfPelNames[4] = {"FF", "FH", "HF", "HH"};

struct Peer {
  std::string name;  // e.g. "ffmpeg-sse2", "x264-ssse3", "openh264-c"
  Runner run;
};

struct Entry {
  std::string kernel;  // the export or kernel, with its case: "Copy16x16HP/XY0"
  Runner ssse3;        // may be empty for scalar-only paths
  Runner scalar;       // may be empty when there is no twin
  std::vector<Peer> peers = {};
};

// Registers a family's entries (call from a static initialiser:
// `const int registered = qxvbench::family("...", {...});`). Returns the
// number of benchmarks registered.
int family(const std::string& name, std::vector<Entry> entries);

}  // namespace qxvbench
