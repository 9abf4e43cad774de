// Row copy, fill and zero and region copy beside memcpy and memset, at
// 64 bytes, 4 KiB, 1 MiB and 8 MiB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/rowops.h"
#include "support/registry.h"

namespace {

constexpr int64_t kSizes[] = {64, 4 << 10, 1 << 20, 8 << 20};
// Destination rows start 1 KiB further into their page than source rows, so
// that loads and stores do not alias on the low address bits.
constexpr size_t kDstOffset = 1024;

struct Buffers {
  // The destination has room for a gap after every row.
  explicit Buffers(size_t n) : src(static_cast<uint8_t*>(std::aligned_alloc(64, n + 64))),
                               dst(static_cast<uint8_t*>(std::aligned_alloc(64, 2 * n + 64 + kDstOffset))) {
    std::memset(src, 7, n + 64);
    std::memset(dst, 0, 2 * n + 64);
    dst += kDstOffset;
  }
  ~Buffers() {
    std::free(src);
    std::free(dst - kDstOffset);
  }
  uint8_t* src;
  uint8_t* dst;
};

// A runner for f(src, dst, n) on buffers of n bytes (made once per run).
template <class F>
qxvbench::Runner runBytes(size_t n, F f) {
  return [n, f](benchmark::State& state) {
    Buffers b(n);
    for (auto _ : state) {
      f(b.src, b.dst, n);
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
  };
}

// Regions of 1 KiB rows (64-byte rows for the smallest size): contiguous
// (width equal to both steps, copied as one row) and with a 64-byte gap after
// every destination row (copied row by row).
template <int Gap>
void regionCopy(const uint8_t* a, uint8_t* d, size_t n) {
  const int w = n >= 4096 ? 1024 : 64;
  const int h = static_cast<int>(n / static_cast<size_t>(w));
  ownCopyRegion_8u_C1R(a, w, d, w + Gap, qxvRegionSize{w, h});
}
template <int Gap>
void regionMemcpy(const uint8_t* a, uint8_t* d, size_t n) {
  const size_t w = n >= 4096 ? 1024 : 64;
  const size_t h = n / w;
  for (size_t r = 0; r < h; ++r) std::memcpy(d + r * (w + Gap), a + r * w, w);
}
// The row helpers have no scalar twin: each entry sets the helper beside
// the C library's memcpy or memset.
const int kRegistered = qxvbench::family("Row operations", [] {
  std::vector<qxvbench::Entry> e;
  for (int64_t size : kSizes) {
    const size_t n = static_cast<size_t>(size);
    auto name = [size](const char* kernel) { return std::string(kernel) + '/' + std::to_string(size); };
    auto copy = [](const uint8_t* a, uint8_t* d, size_t k) { ownCopyRow_8u(a, d, static_cast<int32_t>(k)); };
    auto memcpyRow = [](const uint8_t* a, uint8_t* d, size_t k) { std::memcpy(d, a, k); };
    auto fill = [](const uint8_t*, uint8_t* d, size_t k) { ownFillRow_8u(0x5A, d, static_cast<int32_t>(k)); };
    auto memsetFill = [](const uint8_t*, uint8_t* d, size_t k) { std::memset(d, 0x5A, k); };
    auto zero = [](const uint8_t*, uint8_t* d, size_t k) { ownZeroRow_8u(d, static_cast<int32_t>(k)); };
    auto memsetZero = [](const uint8_t*, uint8_t* d, size_t k) { std::memset(d, 0, k); };
    e.push_back({name("CopyRow_8u"), runBytes(n, copy), {}, {{"libc-memcpy", runBytes(n, memcpyRow)}}});
    e.push_back({name("FillRow_8u"), runBytes(n, fill), {}, {{"libc-memset", runBytes(n, memsetFill)}}});
    e.push_back({name("ZeroRow_8u"), runBytes(n, zero), {}, {{"libc-memset", runBytes(n, memsetZero)}}});
    e.push_back({name("CopyRegion_8u_C1R/contiguous"),
                 runBytes(n, regionCopy<0>),
                 {},
                 {{"libc-memcpy", runBytes(n, regionMemcpy<0>)}}});
    e.push_back({name("CopyRegion_8u_C1R/gapped"),
                 runBytes(n, regionCopy<64>),
                 {},
                 {{"libc-memcpy", runBytes(n, regionMemcpy<64>)}}});
  }
  return e;
}());

}  // namespace
