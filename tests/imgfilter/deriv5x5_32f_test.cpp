// 5x5 separable derivative passes on floats (row pass first): kernels
// against their twins, the groupings of the [1 4 6 4 1] passes by address
// class and position, and every filter through the row-first driver against
// the double-precision mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imgfilter/deriv5x5_32f.h"
#include "support/imgfilter32f.h"
#include "support/imgfilter_drivers32f.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace f32 = qxvtest::f32;

const f32::KernelPair<own5x5SrcRow32fKernel> kSrcRows[] = {
    {"Diff5x5Row_32f_C1", ownqxviDiff5x5Row_32f_C1, ownqxviDiff5x5Row_32f_C1_scalar},
    {"Smooth5x5Row_32f_C1", ownqxviSmooth5x5Row_32f_C1, ownqxviSmooth5x5Row_32f_C1_scalar},
    {"SecondDeriv5x5Row_32f_C1", ownqxviSecondDeriv5x5Row_32f_C1, ownqxviSecondDeriv5x5Row_32f_C1_scalar},
};

struct ColKernel {
  const char* name;
  own5x5RingCol32fKernel* kernel;
  own5x5RingCol32fKernel* twin;
  bool reads[5];  // ring rows the kernel reads
};
const ColKernel kCols[] = {
    {"Smooth5x5Column_32f", ownqxviSmooth5x5Column_32f, ownqxviSmooth5x5Column_32f_scalar, {1, 1, 1, 1, 1}},
    {"Deriv5x5Column_32f", ownqxviDeriv5x5Column_32f, ownqxviDeriv5x5Column_32f_scalar, {1, 1, 0, 1, 1}},
    {"SecondDeriv5x5Column_32f", ownqxviSecondDeriv5x5Column_32f, ownqxviSecondDeriv5x5Column_32f_scalar,
     {1, 0, 1, 0, 1}},
};

int32_t atLeast1(int32_t n) { return n < 1 ? 1 : n; }

// Source reads stop at element count + 3 and ring writes at count - 1 (the
// guard pages sit right there); the source may be at any byte address.
TEST(Deriv5x5_32f, SourceRowKernelsMatchTwins) {
  Rng rng(1241);
  for (const auto& k : kSrcRows) {
    auto args = [](int32_t n) {
      return std::vector<TwinArg>{twinIn<uint32_t>(atLeast1(n) + 4).unalignedElements(),
                                  twinOut<uint32_t>(atLeast1(n)).aligned(16)};
    };
    auto call = [](own5x5SrcRow32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) { f(c.p<const float>(0), c.p<float>(1), n); };
    };
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
  }
}

// Ring rows a kernel does not use get a one-element footprint, so that a
// read of them past element 0 faults.
TEST(Deriv5x5_32f, ColumnKernelsMatchTwins) {
  Rng rng(1242);
  for (const auto& k : kCols) {
    auto args = [&k](int32_t n) {
      std::vector<TwinArg> a;
      for (int r = 0; r < 5; ++r) a.push_back(twinIn<uint32_t>(k.reads[r] ? atLeast1(n) : 1).aligned(16));
      a.push_back(twinOut<uint32_t>(atLeast1(n)).unalignedElements());
      return a;
    };
    auto call = [](own5x5RingCol32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) {
        f(c.p<const float>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3), c.p<const float>(4),
          c.p<float>(5), n);
      };
    };
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
  }
}

TEST(Deriv5x5_32f, CountsBelowOneWriteNothing) {
  alignas(16) float src[16] = {}, ring[8][8];
  for (int32_t n : {0, -1, -1000}) {
    for (const auto& k : kSrcRows)
      for (auto* f : {k.kernel, k.twin}) {
        std::memset(ring, 0x5A, sizeof ring);
        f(src, ring[0], n);
        EXPECT_EQ(f32::bits(ring[0][0]), 0x5A5A5A5Au) << k.name << " count " << n;
      }
    for (const auto& k : kCols)
      for (auto* f : {k.kernel, k.twin}) {
        std::memset(ring, 0x5A, sizeof ring);
        f(ring[1], ring[2], ring[3], ring[4], ring[5], ring[0], n);
        EXPECT_EQ(f32::bits(ring[0][0]), 0x5A5A5A5Au) << k.name << " count " << n;
      }
  }
}

// The three groupings of 1 4 6 4 1, A = ((6 x2) + (x0 + x4)) + ((x1 + x3) 4),
// B = (((x1 + x3) 4) + (x0 + x4)) + (6 x2), C = (((x1 + x3) 4) + (6 x2)) +
// (x0 + x4), told apart by two tap sets (round to nearest):
//   P = 0.5, 0.25, 2^22, 0.25, 0.5:   A 6*2^22 + 2, B and C 6*2^22 + 4;
//   Q = 0.5, 0.125, 2^22, 0.125, 0.5: A and C 6*2^22, B 6*2^22 + 2.
const float kP[5] = {0.5f, 0.25f, 0x1p22f, 0.25f, 0.5f};
const float kQ[5] = {0.5f, 0.125f, 0x1p22f, 0.125f, 0.5f};
constexpr float kSixM = 6 * 0x1p22f;

TEST(Deriv5x5_32f, SmoothRowGroupingFollowsSourceAddress) {
  struct Case {
    int addr;      // source address modulo 16 (bytes)
    int32_t count;
    int element;   // the element whose taps are the pattern
    const float* taps;
    float expected;
    const char* why;
  };
  const Case cases[] = {
      {0, 4, 0, kP, kSixM + 2, "0 mod 16, vector part: A"},
      {12, 4, 0, kP, kSixM + 2, "12 mod 16, vector part: A"},
      {0, 6, 4, kP, kSixM + 4, "0 mod 16, tail: C"},
      {4, 4, 0, kP, kSixM + 4, "4 mod 16: C"},
      {2, 8, 0, kP, kSixM + 4, "not a multiple of 4: C"},
      {8, 8, 4, kQ, kSixM + 2, "8 mod 16, elements 4..7 of an eight-block: B"},
      {8, 8, 0, kQ, kSixM, "8 mod 16, elements 0..3 of an eight-block: C"},
      {8, 12, 8, kQ, kSixM, "8 mod 16, the four-block: C"},
      {0, 12, 8, kQ, kSixM, "0 mod 16, the four-block: A"},
      {0, 12, 8, kP, kSixM + 2, "0 mod 16, the four-block: A"},
      {4, 8, 4, kQ, kSixM, "4 mod 16, elements 4..7: C"},
  };
  alignas(16) uint8_t mem[256];
  alignas(16) float ring[16];
  for (const Case& c : cases)
    for (auto* f : {ownqxviSmooth5x5Row_32f_C1, ownqxviSmooth5x5Row_32f_C1_scalar}) {
      std::memset(mem, 0, sizeof mem);
      float* src = reinterpret_cast<float*>(mem + 64 + c.addr);
      for (int k = 0; k < 5; ++k) std::memcpy(reinterpret_cast<uint8_t*>(src) + 4 * (c.element + k), &c.taps[k], 4);
      f(src, ring, c.count);
      EXPECT_EQ(ring[c.element], c.expected) << c.why << (f == ownqxviSmooth5x5Row_32f_C1 ? "" : " (twin)");
    }
}

TEST(Deriv5x5_32f, SmoothColumnGroupingFollowsDestinationAlignment) {
  alignas(16) float r[5][8];
  for (int k = 0; k < 5; ++k)
    for (float& v : r[k]) v = kP[k];
  alignas(16) uint8_t mem[64];
  for (int addr : {0, 4, 8, 12, 1})
    for (auto* f : {ownqxviSmooth5x5Column_32f, ownqxviSmooth5x5Column_32f_scalar}) {
      float* dst = reinterpret_cast<float*>(mem + 16 + addr);
      f(r[0], r[1], r[2], r[3], r[4], dst, 6);
      for (int i = 0; i < 6; ++i) {
        float v;
        std::memcpy(&v, reinterpret_cast<uint8_t*>(dst) + 4 * i, 4);
        const float expected = addr == 0 && i < 4 ? kSixM + 4 : kSixM + 2;  // C in the aligned vector part, else A
        EXPECT_EQ(v, expected) << "destination " << addr << " mod 16, element " << i;
      }
    }
}

TEST(Deriv5x5_32f, HandWorkedRows) {
  alignas(16) float src[16], ring[12];
  for (int i = 0; i < 16; ++i) src[i] = static_cast<float>(i);
  for (auto* f : {ownqxviDiff5x5Row_32f_C1, ownqxviDiff5x5Row_32f_C1_scalar}) {
    f(src, ring, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ring[i], -8.0f);
  }
  for (auto* f : {ownqxviSecondDeriv5x5Row_32f_C1, ownqxviSecondDeriv5x5Row_32f_C1_scalar}) {
    f(src, ring, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f32::bits(ring[i]), 0u);
  }
  // +inf at both ends of the window: inf - inf.
  for (float& v : src) v = INFINITY;
  for (auto* f : {ownqxviDiff5x5Row_32f_C1, ownqxviDiff5x5Row_32f_C1_scalar}) {
    f(src, ring, 9);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isnan(ring[i]));
  }
}

// ---------------------------------------------------------------------------
// Filters through the row-first driver against the 2-D mask.

struct Filter {
  const char* name;
  own5x5SrcRow32fKernel* row;
  own5x5SrcRow32fKernel* rowTwin;
  own5x5RingCol32fKernel* col;
  own5x5RingCol32fKernel* colTwin;
  int h[5], v[5];  // horizontal (left to right) and vertical (top to bottom) masks
};
const Filter kFilters[] = {
    {"Sobel 5x5 horizontal difference", ownqxviDiff5x5Row_32f_C1, ownqxviDiff5x5Row_32f_C1_scalar,
     ownqxviSmooth5x5Column_32f, ownqxviSmooth5x5Column_32f_scalar, {1, 2, 0, -2, -1}, {1, 4, 6, 4, 1}},
    {"Sobel 5x5 vertical difference", ownqxviSmooth5x5Row_32f_C1, ownqxviSmooth5x5Row_32f_C1_scalar,
     ownqxviDeriv5x5Column_32f, ownqxviDeriv5x5Column_32f_scalar, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"second derivative 5x5 horizontal", ownqxviSecondDeriv5x5Row_32f_C1, ownqxviSecondDeriv5x5Row_32f_C1_scalar,
     ownqxviSmooth5x5Column_32f, ownqxviSmooth5x5Column_32f_scalar, {1, 0, -2, 0, 1}, {1, 4, 6, 4, 1}},
    {"second derivative 5x5 vertical", ownqxviSmooth5x5Row_32f_C1, ownqxviSmooth5x5Row_32f_C1_scalar,
     ownqxviSecondDeriv5x5Column_32f, ownqxviSecondDeriv5x5Column_32f_scalar, {1, 4, 6, 4, 1}, {1, 0, -2, 0, 1}},
};

std::vector<int> mask2d(const Filter& f) {
  std::vector<int> m(25);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) m[j * 5 + i] = f.v[j] * f.h[i];
  return m;
}

struct Picture {
  int w, h, stride;  // stride in floats, border 2
  std::vector<float> px;
  // A stride of 3 mod 4 floats puts the rows at every address class.
  Picture(int w_, int h_) : w(w_), h(h_), stride((w_ + 4) / 4 * 4 + 7), px(static_cast<size_t>(stride) * (h_ + 4) + 4) {}
  float* origin() { return px.data() + 2 * stride + 2; }
};

TEST(Deriv5x5_32f, FiltersMatchTheMask) {
  Rng rng(1243);
  for (const Filter& f : kFilters)
    for (bool twin : {false, true})
      for (int pass = 0; pass < 2; ++pass) {
        const int w = 37, h = 9;
        Picture src(w, h);
        for (float& v : src.px)
          v = pass == 0 ? static_cast<float>(rng.range(-1024, 1024)) : f32::mixedFloat(rng);
        std::vector<float> dst(static_cast<size_t>(w) * h);
        f32::drive5x5RowFirst(twin ? f.rowTwin : f.row, twin ? f.colTwin : f.col, src.origin(), src.stride * 4,
                              dst.data(), w * 4, w, h);
        const std::vector<int> m = mask2d(f);
        const auto model = f32::maskModel(src.origin(), src.stride, w, h, 1, m, 5, 1.0);
        std::vector<int> absMask(m);
        for (int& x : absMask) x = std::abs(x);
        std::vector<float> mag(src.px.size());
        for (size_t i = 0; i < mag.size(); ++i) mag[i] = std::fabs(src.px[i]);
        const auto bound = f32::maskModel(mag.data() + (src.origin() - src.px.data()), src.stride, w, h, 1, absMask, 5,
                                          1.0);
        for (size_t i = 0; i < dst.size(); ++i) {
          if (pass == 0)
            ASSERT_EQ(static_cast<double>(dst[i]), model[i]) << f.name << " element " << i;
          else  // eight roundings at most, each within 2^-24 of the magnitude sum
            ASSERT_LE(std::fabs(dst[i] - model[i]), bound[i] * 0x1p-21) << f.name << " element " << i;
        }
      }
}

// One NaN among small integers: every output whose mask weight on it is not
// zero holds its bits exactly, the others stay finite.
TEST(Deriv5x5_32f, NaNPropagatesWithItsPayload) {
  for (const Filter& f : kFilters)
    for (bool twin : {false, true}) {
      const int w = 13, h = 7;
      Picture src(w, h);
      for (size_t i = 0; i < src.px.size(); ++i) src.px[i] = static_cast<float>(static_cast<int>(i % 7) - 3);
      const uint32_t nan = 0xFFC0BEEFu;
      float* at = src.origin() + 3 * src.stride + 6;
      std::memcpy(at, &nan, 4);
      std::vector<float> dst(static_cast<size_t>(w) * h);
      f32::drive5x5RowFirst(twin ? f.rowTwin : f.row, twin ? f.colTwin : f.col, src.origin(), src.stride * 4,
                            dst.data(), w * 4, w, h);
      const std::vector<int> m = mask2d(f);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int dx = 6 - x + 2, dy = 3 - y + 2;
          const bool hit = dx >= 0 && dx < 5 && dy >= 0 && dy < 5 && m[dy * 5 + dx] != 0;
          const float v = dst[static_cast<size_t>(y) * w + x];
          if (hit)
            EXPECT_EQ(f32::bits(v), nan) << f.name << " at " << x << "," << y;
          else
            EXPECT_TRUE(std::isfinite(v)) << f.name << " at " << x << "," << y;
        }
    }
}

}  // namespace
