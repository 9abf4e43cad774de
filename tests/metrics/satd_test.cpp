// SATD and 8x8 transformed-difference sums: every export against the
// matrix-product Hadamard reference and every kernel against its scalar twin
// inside guarded buffers at the exact W x H footprint; the hand-worked
// blocks (constant, checkerboard and single differences, the bent patterns
// that reach the largest results, the 16-bit wrap); swapping source and
// reference; the pointer checks.
#include "metrics/satd.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

struct Satd {
  std::string name;
  int w, h, n, bytes;  // block, transform size, sample size
  std::function<int64_t(const TwinCall&)> entry, simd, twin;

  std::vector<TwinArg> args() const {
    if (bytes == 1) return {twinIn<uint8_t>(w, h), twinIn<uint8_t>(w, h), twinOut<int32_t>(1)};
    return {twinIn<uint16_t>(w, h).unalignedElements(), twinIn<uint16_t>(w, h).unalignedElements(),
            twinOut<int32_t>(1)};
  }
  int64_t model(const TwinCall& c) const {
    *c.p<int32_t>(2) =
        static_cast<int32_t>(ref::hadamardSum({c.ptr[0], c.s(0), bytes}, {c.ptr[1], c.s(1), bytes}, w, h, n));
    return qxvStatusOk;
  }
};

template <class T>
Satd satd(std::string name, int w, int h, int n, qxvStatus (*e)(const T*, qxv32s, const T*, qxv32s, qxv32s*),
          void (*simd)(const T*, int32_t, const T*, int32_t, int32_t*),
          void (*twin)(const T*, int32_t, const T*, int32_t, int32_t*)) {
  auto kernel = [](auto* k) {
    return [k](const TwinCall& c) -> int64_t {
      k(c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<int32_t>(2));
      return 0;
    };
  };
  return {name,
          w,
          h,
          n,
          static_cast<int>(sizeof(T)),
          [e](const TwinCall& c) -> int64_t { return e(c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<int32_t>(2)); },
          kernel(simd),
          kernel(twin)};
}

std::vector<Satd> satds() {
  return {
      satd<qxv8u>("SATD4x4_8u32s_C1R", 4, 4, 4, qxviSATD4x4_8u32s_C1R, ownqxviSATD4x4_8u32s,
                  ownqxviSATD4x4_8u32s_scalar),
      satd<qxv8u>("SATD4x8_8u32s_C1R", 4, 8, 4, qxviSATD4x8_8u32s_C1R, ownqxviSATD4x8_8u32s,
                  ownqxviSATD4x8_8u32s_scalar),
      satd<qxv8u>("SATD8x4_8u32s_C1R", 8, 4, 4, qxviSATD8x4_8u32s_C1R, ownqxviSATD8x4_8u32s,
                  ownqxviSATD8x4_8u32s_scalar),
      satd<qxv8u>("SATD8x8_8u32s_C1R", 8, 8, 4, qxviSATD8x8_8u32s_C1R, ownqxviSATD8x8_8u32s,
                  ownqxviSATD8x8_8u32s_scalar),
      satd<qxv8u>("SATD8x16_8u32s_C1R", 8, 16, 4, qxviSATD8x16_8u32s_C1R, ownqxviSATD8x16_8u32s,
                  ownqxviSATD8x16_8u32s_scalar),
      satd<qxv8u>("SATD16x8_8u32s_C1R", 16, 8, 4, qxviSATD16x8_8u32s_C1R, ownqxviSATD16x8_8u32s,
                  ownqxviSATD16x8_8u32s_scalar),
      satd<qxv8u>("SATD16x16_8u32s_C1R", 16, 16, 4, qxviSATD16x16_8u32s_C1R, ownqxviSATD16x16_8u32s,
                  ownqxviSATD16x16_8u32s_scalar),
      satd<qxv8u>("SAT8x8D_8u32s_C1R", 8, 8, 8, qxviSAT8x8D_8u32s_C1R, ownqxviSAT8x8D_8u32s,
                  ownqxviSAT8x8D_8u32s_scalar),
      satd<qxv16u>("SAT8x8D_16u32s_C1R", 8, 8, 8, qxviSAT8x8D_16u32s_C1R, ownqxviSAT8x8D_16u32s,
                   ownqxviSAT8x8D_16u32s_scalar),
  };
}

TEST(SATD, ExportsMatchTheMatrixProductAndKernelsTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Satd& s : satds()) {
    EXPECT_TRUE(SweepTwins(
        s.name, s.args(), [&](const TwinCall& c) { return s.model(c); }, s.entry, rng));
    EXPECT_TRUE(SweepTwins(s.name + " kernel", s.args(), s.twin, s.simd, rng));
  }
}

// Runs an export on a w x h block whose sample (x, y) is src(x, y) against
// ref(x, y), in guard pages.
template <class T>
int32_t runOn(const Satd& s, const std::function<int64_t(int, int)>& src, const std::function<int64_t(int, int)>& rf) {
  const int b = static_cast<int>(sizeof(T));
  GuardedPlane<T> sp(s.w, s.h, b * s.w, Placement::guardAfter()), rp(s.w, s.h, b * s.w + 6, Placement::guardBefore());
  sp.forEach([&](int x, int y, T& v) { v = static_cast<T>(src(x, y)); });
  rp.forEach([&](int x, int y, T& v) { v = static_cast<T>(rf(x, y)); });
  int32_t out = -1;
  TwinCall c{{reinterpret_cast<uint8_t*>(sp.origin()), reinterpret_cast<uint8_t*>(rp.origin()),
              reinterpret_cast<uint8_t*>(&out)},
             {sp.step(), rp.step(), 0}};
  EXPECT_EQ(s.entry(c), qxvStatusOk);
  return out;
}
int32_t run(const Satd& s, const std::function<int64_t(int, int)>& src, const std::function<int64_t(int, int)>& rf) {
  return s.bytes == 1 ? runOn<uint8_t>(s, src, rf) : runOn<uint16_t>(s, src, rf);
}

// The "bent" sign pattern: +1 where the bits of x and y (within the
// transform size) have an even number of ones in common, else -1. Every
// coefficient then has the same magnitude, the largest total there is.
int bent(int n, int x, int y) { return std::popcount(static_cast<unsigned>(x & y & (n - 1))) % 2 ? -1 : 1; }

TEST(SATD, HandWorkedBlocks) {
  const auto all = [](int64_t v) { return [v](int, int) { return v; }; };
  const std::vector<Satd> s = satds();
  const int64_t pixels[] = {16, 32, 32, 64, 128, 128, 256, 64, 64};
  for (size_t i = 0; i < s.size(); ++i) {
    const int64_t n = s[i].n, px = pixels[i];
    const std::string& name = s[i].name;
    EXPECT_EQ(run(s[i], all(77), all(77)), 0) << name;
    // A constant difference: only the first coefficient of each transform,
    // n * n * 255.
    EXPECT_EQ(run(s[i], all(255), all(0)), px * 255) << name;
    // A checkerboard of +-255 gives the same values.
    EXPECT_EQ(run(
                  s[i], [](int x, int y) { return (x + y) % 2 ? 0 : 255; },
                  [](int x, int y) { return (x + y) % 2 ? 255 : 0; }),
              px * 255)
        << name;
    // One sample 100 above its reference: n * n coefficients of 100.
    EXPECT_EQ(run(
                  s[i], [](int x, int y) { return x == 1 && y == 2 ? 150 : 50; }, all(50)),
              n * n * 100)
        << name;
    // Differences +-255 in the bent pattern: every coefficient n * 255, the
    // largest results (261120 for 16x16, 130560 for the 8x8 transforms).
    EXPECT_EQ(run(
                  s[i], [&](int x, int y) { return bent(static_cast<int>(n), x, y) > 0 ? 255 : 0; },
                  [&](int x, int y) { return bent(static_cast<int>(n), x, y) > 0 ? 0 : 255; }),
              px * n * 255)
        << name << " bent";
  }
  // 16-bit wrap of the differences.
  const Satd& s16 = s.back();
  EXPECT_EQ(run(s16, all(65535), all(0)), 64);       // each difference counts as -1
  EXPECT_EQ(run(s16, all(32768), all(0)), 2097152);  // -32768
  EXPECT_EQ(run(s16, all(32767), all(0)), 2097088);  // 64 * 32767
  EXPECT_EQ(run(
                s16, [](int x, int y) { return x == 3 && y == 5 ? 40000 : 0; }, all(0)),
            1634304);  // 64 * 25536
}

// Swapping source and reference negates D and changes no sum, for 16-bit
// samples too as long as no difference is exactly 32768 (whose negation
// wraps back to -32768): samples below 32768 here.
TEST(SATD, SwappingSourceAndReferenceChangesNothing) {
  QXV_SEEDED_RNG(rng);
  for (const Satd& s : satds())
    for (int rep = 0; rep < 20; ++rep) {
      const int64_t hi = s.bytes == 1 ? 255 : 32767;
      std::vector<int64_t> a(static_cast<size_t>(s.w * s.h)), b(a.size());
      for (auto& v : a) v = rng.range(0, hi);
      for (auto& v : b) v = rng.range(0, hi);
      const auto A = [&](int x, int y) { return a[static_cast<size_t>(y * s.w + x)]; };
      const auto B = [&](int x, int y) { return b[static_cast<size_t>(y * s.w + x)]; };
      EXPECT_EQ(run(s, A, B), run(s, B, A)) << s.name;
    }
}

TEST(SATD, NullPointersAreRefusedInOrder) {
  alignas(16) uint8_t block[32 * 16] = {};
  for (const Satd& s : satds())
    for (int nullArg = 0; nullArg < 3; ++nullArg) {
      int32_t out = 0x5A5A5A5A;
      TwinCall c{{nullArg == 0 ? nullptr : block, nullArg == 1 ? nullptr : block,
                  nullArg == 2 ? nullptr : reinterpret_cast<uint8_t*>(&out)},
                 {32, 32, 0}};
      EXPECT_EQ(s.entry(c), qxvStatusMissingPointer) << s.name << " null " << nullArg;
      EXPECT_EQ(out, 0x5A5A5A5A) << s.name;
    }
}

}  // namespace
