// 3x3 float derivative passes: column and one-channel row kernels against
// their twins, hand-worked values and padding, and the Scharr and
// horizontal second-derivative filters through the column-first driver
// against the double-precision mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imgfilter/deriv3x3_32f.h"
#include "postproc/boxfilter.h"
#include "support/imgfilter32f.h"
#include "support/imgfilter_drivers32f.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace f32 = qxvtest::f32;

// Each entry gives the name, the kernel and then its scalar twin, while the sweeps below take the
// twin first; swapping the two in a call would make the kernel the reference.
const f32::KernelPair<ownColumn3x3_32fKernel> kCols[] = {
    {"Deriv3x3Column_32f", ownqxviDeriv3x3Column_32f, ownqxviDeriv3x3Column_32f_scalar},
    {"Scharr3x3Column_32f", ownqxviScharr3x3Column_32f, ownqxviScharr3x3Column_32f_scalar},
    {"SecondDeriv3x3Column_32f", ownqxviSecondDeriv3x3Column_32f, ownqxviSecondDeriv3x3Column_32f_scalar},
};
const f32::KernelPair<ownRow3x3C1_32fKernel> kRows[] = {
    {"Deriv3x3Row_32f_C1", ownqxviDeriv3x3Row_32f_C1, ownqxviDeriv3x3Row_32f_C1_scalar},
    {"Scharr3x3Row_32f_C1", ownqxviScharr3x3Row_32f_C1, ownqxviScharr3x3Row_32f_C1_scalar},
    {"SecondDeriv3x3Row_32f_C1", ownqxviSecondDeriv3x3Row_32f_C1, ownqxviSecondDeriv3x3Row_32f_C1_scalar},
};

// Three source rows at any byte address and step (odd and negative steps
// included), read only below count (guard pages right after element
// count - 1); the row buffer takes count results and zeros to a multiple of 4.
TEST(Deriv3x3_32f, ColumnKernelsMatchTwins) {
  Rng rng(1211);
  for (const auto& k : kCols) {
    // Samples are declared as 32-bit words and viewed as float at the call. The source has exactly
    // n elements per row, at least one so that counts below 1 still have a plane, while the output
    // has room for the zero padding: n = 5 needs 8 elements.
    auto args = [](int32_t n) {
      return std::vector<TwinArg>{twinIn<uint32_t>(n < 1 ? 1 : n, 3).unalignedElements(),
                                  twinOut<uint32_t>(f32::roundUp4(n)).aligned(16)};
    };
    auto call = [](ownColumn3x3_32fKernel* f) {
      // The kernel pointer is captured by value because the returned callable outlives the
      // parameter f.
      return [f](int32_t n, const TwinCall& c) { f(c.p<const float>(0), c.p<float>(1), n, c.s(0)); };
    };
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
  }
}

// The row buffer is read up to the group holding element count + 1; the
// destination at any 4-byte aligned address.
TEST(Deriv3x3_32f, RowKernelsMatchTwins) {
  Rng rng(1212);
  for (const auto& k : kRows) {
    auto args = [](int32_t n) {
      // Output i depends on buffer elements i to i + 2, so n outputs need n + 2 inputs, rounded up
      // to a whole group: n = 5 takes 7, hence 8. The destination gets no such rounding, since a
      // row kernel may write n results and no padding.
      return std::vector<TwinArg>{twinIn<uint32_t>(f32::roundUp4(n + 2)).aligned(16), twinOut<uint32_t>(n < 1 ? 1 : n)};
    };
    auto call = [](ownRow3x3C1_32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) { f(c.p<const float>(0), c.p<float>(1), n); };
    };
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, f32::sweepCounts(), args, call(k.twin), call(k.kernel), rng));
  }
}

TEST(Deriv3x3_32f, ColumnPaddingAndCountsBelowOne) {
  alignas(16) float src[3][8], buf[8];
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 8; ++i) src[r][i] = static_cast<float>(r * 8 + i);
  for (const auto& k : kCols)
    for (auto* f : {k.kernel, k.twin}) {
      // Presetting NaN bits separates untouched elements from both finite results and zero
      // padding.
      std::memset(buf, 0xFF, sizeof buf);  // NaN bits
      f(src[0], buf, 5, 32);
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(buf[i])) << k.name;
      // Comparing bits demands positive zero; a float comparison would also accept -0.
      for (int i = 5; i < 8; ++i) EXPECT_EQ(f32::bits(buf[i]), 0u) << k.name << " element " << i;
      // A count below 1 must leave the whole buffer alone, padding included.
      for (int32_t n : {0, -1}) {
        std::memset(buf, 0xFF, sizeof buf);
        f(src[0], buf, n, 32);
        for (float v : buf) EXPECT_EQ(f32::bits(v), 0xFFFFFFFFu) << k.name << " count " << n;
      }
    }
  alignas(16) float row[12] = {};
  float dst[4];
  for (const auto& k : kRows)
    for (auto* f : {k.kernel, k.twin})
      for (int32_t n : {0, -1}) {
        std::memset(dst, 0xFF, sizeof dst);
        f(row, dst, n);
        for (float v : dst) EXPECT_EQ(f32::bits(v), 0xFFFFFFFFu) << k.name << " count " << n;
      }
}

TEST(Deriv3x3_32f, HandWorkedValues) {
  alignas(16) float buf[16], dst[12];
  for (auto* f : {ownqxviDeriv3x3Row_32f_C1, ownqxviDeriv3x3Row_32f_C1_scalar}) {
    for (float& v : buf) v = 7.5f;
    // Eleven outputs use elements 0 to 12, and reading in groups of four extends that to 15, which
    // is why the buffer has 16 elements.
    f(buf, dst, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f32::bits(dst[i]), 0u);
    for (int i = 0; i < 16; ++i) buf[i] = static_cast<float>(i);
    f(buf, dst, 11);
    // On a ramp, right minus left is (i + 2) - i = 2, which also fixes the sign of the float row
    // derivative.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(dst[i], 2.0f);
  }
  // Rows T, M, B of 9 elements each (step 48 bytes).
  alignas(16) float src[3][12];
  // Returns the shared buf, so a result has to be checked before the next call overwrites it.
  auto column = [&](ownColumn3x3_32fKernel* f, float t, float m, float b) {
    for (int i = 0; i < 12; ++i) src[0][i] = t, src[1][i] = m, src[2][i] = b;
    f(src[0], buf, 9, 48);
    return buf;
  };
  for (auto* f : {ownqxviScharr3x3Column_32f, ownqxviScharr3x3Column_32f_scalar}) {
    const float* b = column(f, 1, 1, 1);
    // Weights 3, 10 and 3 on ones add up to 16.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b[i], 16.0f);
  }
  for (auto* f : {ownqxviSecondDeriv3x3Column_32f, ownqxviSecondDeriv3x3Column_32f_scalar}) {
    const float* b = column(f, 3.25f, 3.25f, 3.25f);
    // 3.25 - 2 * 3.25 + 3.25 cancels exactly, and the bit comparison requires the result to be +0.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f32::bits(b[i]), 0u);
  }
  for (auto* f : {ownqxviDeriv3x3Column_32f, ownqxviDeriv3x3Column_32f_scalar}) {
    const float* b = column(f, INFINITY, 1, INFINITY);  // B - T of two +inf
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isnan(b[i]));
    b = column(f, 2, NAN, 5);  // the middle row is not used
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b[i], 3.0f);
  }
}

// ---------------------------------------------------------------------------
// The one-channel 3x3 filters of these passes through the driver.

void gaussColumn(const float* s, float* b, int32_t n, int32_t step) { ownqxviGauss3x3Column_32f(s, b, n, step); }
// Wraps the scalar Gauss column so that the twin entry of the filter table runs scalar code in
// both passes.
void gaussColumnTwin(const float* s, float* b, int32_t n, int32_t step) {
  ownqxviGauss3x3Column_32f_scalar(s, b, n, step);
}

// A column pass, the row pass that follows it, and the 3x3 mask they must amount to, stored row by
// row from the top. The mask is the product of the two: column (-1, 0, 1) with row (3, 10, 3)
// gives -3 -10 -3, 0 0 0, 3 10 3.
struct Filter {
  const char* name;
  f32::Column3x3Fn* col;
  f32::Row3x3Fn* row;
  int mask[9];
};
const Filter kFilters[] = {
    {"Scharr vertical", ownqxviDeriv3x3Column_32f, ownqxviScharr3x3Row_32f_C1, {-3, -10, -3, 0, 0, 0, 3, 10, 3}},
    {"Scharr horizontal", ownqxviScharr3x3Column_32f, ownqxviDeriv3x3Row_32f_C1, {-3, 0, 3, -10, 0, 10, -3, 0, 3}},
    {"second derivative horizontal", gaussColumn, ownqxviSecondDeriv3x3Row_32f_C1, {1, -2, 1, 2, -4, 2, 1, -2, 1}},
    {"Scharr vertical (twins)", ownqxviDeriv3x3Column_32f_scalar, ownqxviScharr3x3Row_32f_C1_scalar,
     {-3, -10, -3, 0, 0, 0, 3, 10, 3}},
    {"Scharr horizontal (twins)", ownqxviScharr3x3Column_32f_scalar, ownqxviDeriv3x3Row_32f_C1_scalar,
     {-3, 0, 3, -10, 0, 10, -3, 0, 3}},
    {"second derivative horizontal (twins)", gaussColumnTwin, ownqxviSecondDeriv3x3Row_32f_C1_scalar,
     {1, -2, 1, 2, -4, 2, 1, -2, 1}},
};

// Integer samples |v| <= 1024 give exact sums; random floats of both signs
// stay within 2^-21 of the sum of |w v| (six roundings).
TEST(Deriv3x3_32f, FiltersMatchTheMask) {
  Rng rng(1213);
  for (const Filter& f : kFilters)
    for (int pass = 0; pass < 2; ++pass) {
      // A stride of 35 floats is 140 bytes, 12 more than a multiple of 16, so successive rows
      // start at different alignments. It also leaves room for the w + 2 = 31 samples a row needs.
      const int w = 29, h = 6, stride = 35;  // floats; 3 mod 4
      std::vector<float> src(static_cast<size_t>(stride) * (h + 2) + 4);
      for (float& v : src) v = pass == 0 ? static_cast<float>(rng.range(-1024, 1024)) : f32::mixedFloat(rng);
      // One row down and one sample in, so the pixels around the picture lie inside the vector.
      const float* origin = src.data() + stride + 1;
      std::vector<float> dst(static_cast<size_t>(w) * h);
      // The driver takes steps in bytes, whereas maskModel below takes its stride in floats.
      f32::drive3x3(f.col, f.row, origin, stride * 4, dst.data(), w * 4, w, h, 1);
      const std::vector<int> mask(f.mask, f.mask + 9);
      std::vector<int> absMask(mask);
      for (int& x : absMask) x = std::abs(x);
      std::vector<float> mag(src);
      for (float& v : mag) v = std::fabs(v);
      const auto model = f32::maskModel(origin, stride, w, h, 1, mask, 3, 1.0);
      // The same model run on absolute weights and samples gives the sum of |w v|. The error is
      // measured against that because positive and negative terms may cancel, leaving a result far
      // smaller than its rounding errors.
      const auto bound = f32::maskModel(mag.data() + (origin - src.data()), stride, w, h, 1, absMask, 3, 1.0);
      for (size_t i = 0; i < dst.size(); ++i) {
        // Absolute weights add up to at most 32, so integer sums stay within 32 * 1024 = 32768,
        // well inside the 24-bit precision of float. For random floats, six roundings of 2^-24
        // stay below 2^-21.
        if (pass == 0)
          ASSERT_EQ(static_cast<double>(dst[i]), model[i]) << f.name << " element " << i;
        else
          ASSERT_LE(std::fabs(dst[i] - model[i]), bound[i] * 0x1p-21) << f.name << " element " << i;
      }
    }
}

// One NaN: outputs of nonzero weight on it carry its bits, the rest stay finite.
TEST(Deriv3x3_32f, NaNPropagatesWithItsPayload) {
  for (const Filter& f : kFilters) {
    const int w = 12, h = 5, stride = 15;
    std::vector<float> src(static_cast<size_t>(stride) * (h + 2) + 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<float>(static_cast<int>(i % 5) - 2);
    const float* origin = src.data() + stride + 1;
    // A quiet NaN with the sign bit set; a signalling one would have its bits changed by
    // arithmetic, and the payload check would fail.
    const uint32_t nan = 0xFFD0CAFEu;
    // Places the NaN at x = 6, y = 2 of the picture, by memcpy so that its bits are stored
    // unchanged.
    std::memcpy(src.data() + (origin - src.data()) + 2 * stride + 6, &nan, 4);
    std::vector<float> dst(static_cast<size_t>(w) * h);
    f32::drive3x3(f.col, f.row, origin, stride * 4, dst.data(), w * 4, w, h, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Position of the NaN within the mask centred on (x, y): for output (5, 2) it is dx = 2,
        // dy = 1, the right end of the middle row.
        const int dx = 6 - x + 1, dy = 2 - y + 1;
        // A zero weight has to mean that the sample is left out, not multiplied, since 0 * NaN is
        // still NaN. For Scharr vertical the outputs of row 2 must therefore stay finite.
        const bool hit = dx >= 0 && dx < 3 && dy >= 0 && dy < 3 && f.mask[dy * 3 + dx] != 0;
        const float v = dst[static_cast<size_t>(y) * w + x];
        if (hit)
          EXPECT_EQ(f32::bits(v), nan) << f.name << " at " << x << "," << y;
        else
          EXPECT_TRUE(std::isfinite(v)) << f.name << " at " << x << "," << y;
      }
  }
}

}  // namespace
