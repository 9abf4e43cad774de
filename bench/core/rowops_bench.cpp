// Row copy, fill and zero and region copy beside memcpy and memset.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/rowops.h"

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

template <class F>
void runBytes(benchmark::State& state, F f) {
  const size_t n = static_cast<size_t>(state.range(0));
  Buffers b(n);
  for (auto _ : state) {
    f(b.src, b.dst, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}

void BM_CopyRow_8u(benchmark::State& s) {
  runBytes(s, [](const uint8_t* a, uint8_t* d, size_t n) { ownCopyRow_8u(a, d, static_cast<int32_t>(n)); });
}
void BM_memcpy(benchmark::State& s) {
  runBytes(s, [](const uint8_t* a, uint8_t* d, size_t n) { std::memcpy(d, a, n); });
}
void BM_FillRow_8u(benchmark::State& s) {
  runBytes(s, [](const uint8_t*, uint8_t* d, size_t n) { ownFillRow_8u(0x5A, d, static_cast<int32_t>(n)); });
}
void BM_memset_fill(benchmark::State& s) {
  runBytes(s, [](const uint8_t*, uint8_t* d, size_t n) { std::memset(d, 0x5A, n); });
}
void BM_ZeroRow_8u(benchmark::State& s) {
  runBytes(s, [](const uint8_t*, uint8_t* d, size_t n) { ownZeroRow_8u(d, static_cast<int32_t>(n)); });
}
void BM_memset_zero(benchmark::State& s) {
  runBytes(s, [](const uint8_t*, uint8_t* d, size_t n) { std::memset(d, 0, n); });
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
void BM_CopyRegion_8u_C1R_contiguous(benchmark::State& s) { runBytes(s, regionCopy<0>); }
void BM_CopyRegion_memcpy_contiguous(benchmark::State& s) { runBytes(s, regionMemcpy<0>); }
void BM_CopyRegion_8u_C1R_gapped(benchmark::State& s) { runBytes(s, regionCopy<64>); }
void BM_CopyRegion_memcpy_gapped(benchmark::State& s) { runBytes(s, regionMemcpy<64>); }

}  // namespace

#define QXV_SIZES ->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Arg(kSizes[3])
BENCHMARK(BM_CopyRow_8u) QXV_SIZES;
BENCHMARK(BM_memcpy) QXV_SIZES;
BENCHMARK(BM_FillRow_8u) QXV_SIZES;
BENCHMARK(BM_memset_fill) QXV_SIZES;
BENCHMARK(BM_ZeroRow_8u) QXV_SIZES;
BENCHMARK(BM_memset_zero) QXV_SIZES;
BENCHMARK(BM_CopyRegion_8u_C1R_contiguous) QXV_SIZES;
BENCHMARK(BM_CopyRegion_memcpy_contiguous) QXV_SIZES;
BENCHMARK(BM_CopyRegion_8u_C1R_gapped) QXV_SIZES;
BENCHMARK(BM_CopyRegion_memcpy_gapped) QXV_SIZES;
