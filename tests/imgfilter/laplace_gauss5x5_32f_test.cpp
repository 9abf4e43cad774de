// 5x5 Laplace and Gauss on floats (three-mask row pass, five-row sum):
// kernels against their twins, the filters through the three-ring driver
// against the double-precision mask, hand-worked constants and impulses, the
// sign of zero, alpha and NaN handling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imgfilter/laplace_gauss5x5_32f.h"
#include "support/imgfilter32f.h"
#include "support/imgfilter_drivers32f.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace f32 = qxvtest::f32;

struct RowKernel {
  const char* name;
  ownRow3Mask32fKernel* kernel;
  ownRow3Mask32fKernel* twin;
  int n;  // channels
};
const RowKernel kRows[] = {
    {"Laplace5x5Row_32f_C1", ownqxviLaplace5x5Row_32f_C1, ownqxviLaplace5x5Row_32f_C1_scalar, 1},
    {"Laplace5x5Row_32f_C3", ownqxviLaplace5x5Row_32f_C3, ownqxviLaplace5x5Row_32f_C3_scalar, 3},
    {"Laplace5x5Row_32f_C4", ownqxviLaplace5x5Row_32f_C4, ownqxviLaplace5x5Row_32f_C4_scalar, 4},
    {"Gauss5x5Row_32f_C1", ownqxviGauss5x5Row_32f_C1, ownqxviGauss5x5Row_32f_C1_scalar, 1},
    {"Gauss5x5Row_32f_C3", ownqxviGauss5x5Row_32f_C3, ownqxviGauss5x5Row_32f_C3_scalar, 3},
    {"Gauss5x5Row_32f_C4", ownqxviGauss5x5Row_32f_C4, ownqxviGauss5x5Row_32f_C4_scalar, 4},
};

struct ColKernel {
  const char* name;
  ownRing5Sum32fKernel* kernel;
  ownRing5Sum32fKernel* twin;
  bool ac4;
};
const ColKernel kCols[] = {
    {"Laplace5x5Column_32f", ownqxviLaplace5x5Column_32f, ownqxviLaplace5x5Column_32f_scalar, false},
    {"Laplace5x5Column_32f_AC4", ownqxviLaplace5x5Column_32f_AC4, ownqxviLaplace5x5Column_32f_AC4_scalar, true},
    {"Gauss5x5Column_32f", ownqxviGauss5x5Column_32f, ownqxviGauss5x5Column_32f_scalar, false},
    {"Gauss5x5Column_32f_AC4", ownqxviGauss5x5Column_32f_AC4, ownqxviGauss5x5Column_32f_AC4_scalar, true},
};

// Source reads stop at element count + 4n - 1 (guard page right after it);
// the ring rows take whole groups of four (C4: one pixel at least, also for
// counts 0 and -1).
TEST(LaplaceGauss5x5_32f, RowKernelsMatchTwins) {
  Rng rng(1251);
  for (const auto& k : kRows) {
    auto args = [&k](int32_t n) {
      const int32_t valid = k.n == 4 ? f32::roundUp4(n) : (n < 1 ? 1 : n);
      return std::vector<TwinArg>{twinIn<uint32_t>(valid + 4 * k.n).unalignedElements(),
                                  twinOut<uint32_t>(f32::roundUp4(n)).aligned(16),
                                  twinOut<uint32_t>(f32::roundUp4(n)).aligned(16),
                                  twinOut<uint32_t>(f32::roundUp4(n)).aligned(16)};
    };
    auto call = [](ownRow3Mask32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) {
        f(c.p<const float>(0), c.p<float>(1), c.p<float>(2), c.p<float>(3), n);
      };
    };
    const auto counts = k.n == 4 ? f32::sweepCounts4() : f32::sweepCounts();
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, counts, args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, counts, args, call(k.twin), call(k.kernel), rng));
  }
}

// Ring rows are read in whole groups of four; the destination at any byte
// address; AC4 destinations hold random bit patterns (NaNs included) in
// their alpha elements, which must come back unchanged.
TEST(LaplaceGauss5x5_32f, ColumnKernelsMatchTwins) {
  Rng rng(1252);
  for (const auto& k : kCols) {
    auto args = [&k](int32_t n) {
      std::vector<TwinArg> a;
      for (int r = 0; r < 5; ++r) a.push_back(twinIn<uint32_t>(f32::roundUp4(n)).aligned(16));
      a.push_back(k.ac4 ? twinInOut<uint32_t>(n < 1 ? 4 : n).unalignedElements()
                        : twinOut<uint32_t>(n < 1 ? 1 : n).unalignedElements());
      return a;
    };
    auto call = [](ownRing5Sum32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) {
        f(c.p<const float>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3), c.p<const float>(4),
          c.p<float>(5), n);
      };
    };
    const auto counts = k.ac4 ? f32::sweepCounts4() : f32::sweepCounts();
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, counts, args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, counts, args, call(k.twin), call(k.kernel), rng));
  }
}

TEST(LaplaceGauss5x5_32f, CountsBelowOneWriteNothingExceptTheC4RowPixel) {
  alignas(16) float src[32] = {}, ring[4][8];
  for (int32_t n : {0, -1}) {
    for (const auto& k : kRows)
      for (auto* f : {k.kernel, k.twin}) {
        std::memset(ring, 0x5A, sizeof ring);
        f(src, ring[0], ring[1], ring[2], n);
        for (int r = 0; r < 3; ++r)
          for (int i = 0; i < 8; ++i) {
            const bool written = k.n == 4 && i < 4;
            EXPECT_EQ(f32::bits(ring[r][i]) == 0x5A5A5A5Au, !written) << k.name << " count " << n;
          }
      }
    for (const auto& k : kCols)
      for (auto* f : {k.kernel, k.twin}) {
        std::memset(ring, 0x5A, sizeof ring);
        f(src, src, src, src, src, ring[3], n);
        EXPECT_EQ(f32::bits(ring[3][0]), 0x5A5A5A5Au) << k.name << " count " << n;
      }
  }
}

// ---------------------------------------------------------------------------
// Filters through the driver.

const int kLaplace[25] = {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1};
const int kGauss[25] = {2,  7,  12, 7,  2,  7,  31, 52, 31, 7,  12, 52, 127,
                        52, 12, 7,  31, 52, 31, 7,  2,  7,  12, 7,  2};
const float kScale = std::bit_cast<float>(0x3AE58C54u);  // the single nearest to 1/571

struct Filter {
  const char* name;
  ownRow3Mask32fKernel* row;
  ownRing5Sum32fKernel* col;
  int n;  // channels of the row kernel; 4 with an AC4 column kernel keeps alpha
  bool gauss;
};
const Filter kFilters[] = {
    {"Laplace C1", ownqxviLaplace5x5Row_32f_C1, ownqxviLaplace5x5Column_32f, 1, false},
    {"Laplace C3", ownqxviLaplace5x5Row_32f_C3, ownqxviLaplace5x5Column_32f, 3, false},
    {"Laplace C4", ownqxviLaplace5x5Row_32f_C4, ownqxviLaplace5x5Column_32f, 4, false},
    {"Laplace AC4", ownqxviLaplace5x5Row_32f_C4, ownqxviLaplace5x5Column_32f_AC4, 4, false},
    {"Gauss C1", ownqxviGauss5x5Row_32f_C1, ownqxviGauss5x5Column_32f, 1, true},
    {"Gauss C3", ownqxviGauss5x5Row_32f_C3, ownqxviGauss5x5Column_32f, 3, true},
    {"Gauss C4", ownqxviGauss5x5Row_32f_C4, ownqxviGauss5x5Column_32f, 4, true},
    {"Gauss AC4", ownqxviGauss5x5Row_32f_C4, ownqxviGauss5x5Column_32f_AC4, 4, true},
    {"Laplace C1 (twins)", ownqxviLaplace5x5Row_32f_C1_scalar, ownqxviLaplace5x5Column_32f_scalar, 1, false},
    {"Laplace C3 (twins)", ownqxviLaplace5x5Row_32f_C3_scalar, ownqxviLaplace5x5Column_32f_scalar, 3, false},
    {"Laplace AC4 (twins)", ownqxviLaplace5x5Row_32f_C4_scalar, ownqxviLaplace5x5Column_32f_AC4_scalar, 4, false},
    {"Gauss C1 (twins)", ownqxviGauss5x5Row_32f_C1_scalar, ownqxviGauss5x5Column_32f_scalar, 1, true},
    {"Gauss C3 (twins)", ownqxviGauss5x5Row_32f_C3_scalar, ownqxviGauss5x5Column_32f_scalar, 3, true},
    {"Gauss AC4 (twins)", ownqxviGauss5x5Row_32f_C4_scalar, ownqxviGauss5x5Column_32f_AC4_scalar, 4, true},
};
bool keepsAlpha(const Filter& f) {
  return f.col == ownqxviLaplace5x5Column_32f_AC4 || f.col == ownqxviGauss5x5Column_32f_AC4 ||
         f.col == ownqxviLaplace5x5Column_32f_AC4_scalar || f.col == ownqxviGauss5x5Column_32f_AC4_scalar;
}

// A picture of w x h pixels of n channels with a border of two pixels, a row
// stride of 3 mod 4 floats (rows at every address class), and a destination
// whose alpha elements hold a NaN pattern.
struct FilterRun {
  int w, h, n, stride;
  std::vector<float> src, dst;
  FilterRun(int w_, int h_, int n_)
      : w(w_), h(h_), n(n_), stride(((w_ + 4) * n_ + 3) / 4 * 4 + 3), src(static_cast<size_t>(stride) * (h_ + 4)),
        dst(static_cast<size_t>(w_) * n_ * h_) {
    const uint32_t alpha = 0x7F812345u;
    for (float& v : dst) std::memcpy(&v, &alpha, 4);
  }
  float* origin() { return src.data() + 2 * stride + 2 * n; }
  float& at(int x, int y, int c = 0) { return origin()[y * stride + x * n + c]; }
  void run(const Filter& f) {
    f32::drive5x5ThreeMask(f.row, f.col, origin(), stride * 4, dst.data(), w * n * 4, w, h, n);
  }
  float out(int x, int y, int c = 0) const { return dst[static_cast<size_t>(y) * w * n + x * n + c]; }
  bool isAlpha(const Filter& f, int c) const { return keepsAlpha(f) && c == 3; }
};

TEST(LaplaceGauss5x5_32f, ConstantPictures) {
  for (const Filter& f : kFilters)
    for (float v : {1.0f, 3.0f, 7.0f, 100.0f, 255.0f, 0.1f}) {
      if (!f.gauss && v != 1.0f) continue;
      FilterRun r(9, 5, f.n);
      std::fill(r.src.begin(), r.src.end(), v);
      r.run(f);
      const float expected = !f.gauss ? 0.0f : v == 0.1f ? std::bit_cast<float>(0x3DCCCCCEu) : v;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
          for (int c = 0; c < f.n; ++c) {
            const uint32_t want = r.isAlpha(f, c) ? 0x7F812345u : f32::bits(expected);
            ASSERT_EQ(f32::bits(r.out(x, y, c)), want) << f.name << " v " << v << " channel " << c;
          }
    }
}

// Constant 0.1f (0x3DCCCCCD) by hand, in round to nearest: p = q = 0.2f;
// out0 = (0.4 + 1.4) + 1.2 = 3.0; out1 = (1.4 + 6.2000003) + 5.2000003 =
// 7.6000004 + 5.2000003 = 12.800001 (0x414CCCCE); out2 = (2.4000001 +
// 10.400001) + 12.7 = 25.5; s = (((3 + 12.800001) + 25.5) + 12.800001) + 3 = 57.100006
// (0x42646668); s k = 0.10000001 (0x3DCCCCCE), one unit above 0.1f. The
// product (571 x 0.1) k with the exact decimal 0.1 would give 0.099999994.
TEST(LaplaceGauss5x5_32f, GaussOfATenthStepByStep) {
  alignas(16) float src[8], o[3][4];
  std::fill(std::begin(src), std::end(src), 0.1f);
  ownqxviGauss5x5Row_32f_C1(src, o[0], o[1], o[2], 1);
  EXPECT_EQ(o[0][0], 3.0f);
  EXPECT_EQ(f32::bits(o[1][0]), 0x414CCCCEu);
  EXPECT_EQ(o[2][0], 25.5f);
  alignas(16) float dst[4];
  ownqxviGauss5x5Column_32f(o[0], o[1], o[2], o[1], o[0], dst, 1);
  EXPECT_EQ(f32::bits(dst[0]), 0x3DCCCCCEu);
  EXPECT_EQ(f32::bits(57.100006f * kScale), 0x3DCCCCCEu);
  EXPECT_EQ(f32::bits(57.1000023f * kScale), 0x3DCCCCCDu);  // (571 x 0.1f) k: one rounding fewer
}

// A single 1.0 among zeros reproduces the mask (times the scale for Gauss).
TEST(LaplaceGauss5x5_32f, ImpulseGivesTheMask) {
  for (const Filter& f : kFilters) {
    FilterRun r(7, 7, f.n);
    for (int c = 0; c < f.n; ++c) r.at(3, 3, c) = 1.0f;
    r.run(f);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x) {
        const int dx = 3 - x + 2, dy = 3 - y + 2;
        const bool inside = dx >= 0 && dx < 5 && dy >= 0 && dy < 5;
        const int w = inside ? (f.gauss ? kGauss : kLaplace)[dy * 5 + dx] : 0;
        const float expected = f.gauss ? static_cast<float>(w) * kScale : static_cast<float>(w);
        for (int c = 0; c < f.n; ++c) {
          if (r.isAlpha(f, c)) continue;
          ASSERT_EQ(r.out(x, y, c), expected) << f.name << " at " << x << "," << y;
        }
      }
  }
}

// Integer pictures (|v| <= 1024): every partial sum is exact, so Laplace
// equals the mask sum and Gauss the exact sum times the scale. Random floats
// of both signs: within 2^-20 of the sum of |w v| (at most 16 roundings of
// 2^-24 each, relative to it).
TEST(LaplaceGauss5x5_32f, FiltersMatchTheMask) {
  Rng rng(1253);
  for (const Filter& f : kFilters)
    for (int pass = 0; pass < 2; ++pass) {
      FilterRun r(23, 6, f.n);
      for (float& v : r.src) v = pass == 0 ? static_cast<float>(rng.range(-1024, 1024)) : f32::mixedFloat(rng);
      r.run(f);
      const std::vector<int> mask(f.gauss ? kGauss : kLaplace, (f.gauss ? kGauss : kLaplace) + 25);
      const auto model = f32::maskModel(r.origin(), r.stride, r.w, r.h, f.n, mask, 5, 1.0);
      std::vector<int> absMask(mask);
      for (int& x : absMask) x = std::abs(x);
      std::vector<float> mag(r.src);
      for (float& v : mag) v = std::fabs(v);
      const auto bound = f32::maskModel(mag.data() + (r.origin() - r.src.data()), r.stride, r.w, r.h, f.n, absMask,
                                        5, 1.0);
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
          for (int c = 0; c < f.n; ++c) {
            if (r.isAlpha(f, c)) continue;
            const size_t i = static_cast<size_t>(y) * r.w * f.n + x * f.n + c;
            const double m = model[i];
            if (pass == 0)
              ASSERT_EQ(r.out(x, y, c), f.gauss ? static_cast<float>(m) * kScale : static_cast<float>(m))
                  << f.name << " at " << x << "," << y << "," << c;
            else
              ASSERT_LE(std::fabs(r.out(x, y, c) - (f.gauss ? m / 571.0 : m)),
                        (f.gauss ? bound[i] / 571.0 : bound[i]) * 0x1p-20)
                  << f.name << " at " << x << "," << y << "," << c;
          }
    }
}

// q = b + d of two -0.0 is -0.0: a neighbourhood of -0.0 gives -0.0 through
// Gauss; Laplace starts from 0 - p and gives +0.0.
TEST(LaplaceGauss5x5_32f, SignOfZeroOverNegativeZeros) {
  for (const Filter& f : kFilters) {
    FilterRun r(10, 3, f.n);
    std::fill(r.src.begin(), r.src.end(), -0.0f);
    r.run(f);
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x)
        for (int c = 0; c < f.n; ++c) {
          if (r.isAlpha(f, c)) continue;
          ASSERT_EQ(f32::bits(r.out(x, y, c)), f.gauss ? 0x80000000u : 0u) << f.name;
        }
  }
  // The row kernels alone: q of two -0.0 enters every Gauss ring row.
  alignas(16) float src[24], o[3][4];
  std::fill(std::begin(src), std::end(src), -0.0f);
  for (const auto& k : kRows)
    if (k.kernel == ownqxviGauss5x5Row_32f_C1 || k.kernel == ownqxviGauss5x5Row_32f_C4)
      for (auto* fn : {k.kernel, k.twin}) {
        fn(src, o[0], o[1], o[2], 4);
        for (auto& row : o)
          for (float v : row) EXPECT_EQ(f32::bits(v), 0x80000000u) << k.name;
      }
}

// One NaN among small integers: outputs of nonzero weight on it hold its
// bits, the others stay finite.
TEST(LaplaceGauss5x5_32f, NaNPropagatesWithItsPayload) {
  for (const Filter& f : kFilters) {
    FilterRun r(11, 7, f.n);
    for (size_t i = 0; i < r.src.size(); ++i) r.src[i] = static_cast<float>(static_cast<int>(i % 5) - 2);
    const uint32_t nan = 0x7FC0BEEFu;
    for (int c = 0; c < f.n; ++c) std::memcpy(&r.at(5, 3, c), &nan, 4);
    r.run(f);
    const int* mask = f.gauss ? kGauss : kLaplace;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        const int dx = 5 - x + 2, dy = 3 - y + 2;
        const bool hit = dx >= 0 && dx < 5 && dy >= 0 && dy < 5 && mask[dy * 5 + dx] != 0;
        for (int c = 0; c < f.n; ++c) {
          if (r.isAlpha(f, c)) continue;
          if (hit)
            ASSERT_EQ(f32::bits(r.out(x, y, c)), nan) << f.name << " at " << x << "," << y;
          else
            ASSERT_TRUE(std::isfinite(r.out(x, y, c))) << f.name << " at " << x << "," << y;
        }
      }
  }
}

}  // namespace
