// MPEG-2 quantisers: the worked values of their formulas through the
// exports, every kernel against its scalar twin at every QP from -4 to 112
// in guarded, aligned and unaligned blocks, quantisation followed by
// inverse quantisation within one step, and the check order.
#include "generic/mpeg2_quant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;

// ---------------------------------------------------------------------------
// Worked values.

enum class Fn { QuantIntra, Quant, QuantInvIntra, QuantInv };

// One row of the worked-value table. Positions absent from in start as 0, and positions absent
// from out must end as 0, so a row with an empty in is an all-zero block. The count is compared
// for the two forward functions alone; inverse rows carry an unused 0 there.
struct Worked {
  const char* what;
  Fn fn;
  int32_t qp;
  int matrix;  // 0 none, 1 forward 0.0625 / inverse 16 everywhere
  std::vector<std::pair<int, int>> in, out;  // raster position, value; others 0
  int32_t count;                             // forward only
};

// Forward rows follow x * 16 * reciprocal / QP, truncated toward zero and clamped to +-2047. With
// default weight 19 at position 2 and QP 4, -100 * 16 / 19 / 4 is -21.05, stored as -21. The intra
// count leaves out the DC, which passes through unquantised, so the first row counts 3 of its 4
// non-zero values.
TEST(Mpeg2Quant, WorkedValues) {
  // Inverse non-intra rows follow (2 * level +- 1) * weight * QP / 32, with weight 16 when the
  // matrix is null. At QP 4, level 3 gives 7 * 4 / 2 = 14 and -1 gives -6; their sum 8 is even, so
  // mismatch control flips the lowest bit at position 63 and -6 becomes -5. An odd sum leaves
  // position 63 alone, as in the rows that saturate to a lone 2047.
  const Worked cases[] = {
      {"intra default QP 4", Fn::QuantIntra, 4, 0, {{0, 500}, {1, 100}, {2, -100}, {8, 37}},
       {{0, 500}, {1, 25}, {2, -21}, {8, 9}}, 3},
      {"intra DC alone counts 0", Fn::QuantIntra, 4, 0, {{0, -3000}}, {{0, -3000}}, 0},
      {"flat QP 3: multiples one level low", Fn::Quant, 3, 0, {{0, 3}, {1, 6}, {2, -3}, {3, 9}},
       {{1, 1}, {3, 2}}, 2},
      {"matrix 0.0625, QP 3", Fn::Quant, 3, 1, {{0, 3}, {1, 6}, {2, -3}, {3, 9}},
       {{0, 1}, {1, 2}, {2, -1}, {3, 3}}, 4},
      {"flat QP 2", Fn::Quant, 2, 0, {{0, 3}, {1, 2}, {2, 4000}, {3, -32768}},
       {{0, 1}, {1, 1}, {2, 2000}, {3, -2047}}, 4},
      {"QP 1 without a matrix leaves the block unchanged", Fn::Quant, 1, 0, {{0, 4000}, {9, -32768}, {63, 1}},
       {{0, 4000}, {9, -32768}, {63, 1}}, 3},
      {"QP 1 with matrix 0.0625 clamps", Fn::Quant, 1, 1, {{0, 4000}, {9, -32768}, {63, 1}},
       {{0, 2047}, {9, -2047}, {63, 1}}, 3},
      {"QP -4 with matrix 0.0625", Fn::Quant, -4, 1, {{0, 6}, {1, 4000}, {2, -32768}},
       {{0, -1}, {1, -1000}, {2, 2047}}, 3},
      {"QP -4 without a matrix leaves the block unchanged", Fn::Quant, -4, 0, {{0, 6}, {1, 4000}, {2, -32768}},
       {{0, 6}, {1, 4000}, {2, -32768}}, 3},
      {"inverse flat QP 2: +-1 give +-3", Fn::QuantInv, 2, 0, {{0, 1}, {1, -1}}, {{0, 3}, {1, -3}, {63, 1}}, 0},
      {"inverse QP 31, sixteens: 100 saturates", Fn::QuantInv, 31, 1, {{0, 100}}, {{0, 2047}}, 0},
      {"inverse QP 31, no weights: 100 saturates", Fn::QuantInv, 31, 0, {{0, 100}}, {{0, 2047}}, 0},
      {"inverse QP 4: even sum moves 63", Fn::QuantInv, 4, 0, {{5, 3}, {63, -1}}, {{5, 14}, {63, -5}}, 0},
      {"inverse of zeros: 63 becomes 1", Fn::QuantInv, 7, 0, {}, {{63, 1}}, 0},
      {"inverse saturates at -2048", Fn::QuantInv, 112, 0, {{0, -2047}}, {{0, -2048}, {63, 1}}, 0},
      {"inverse intra QP 2, sixteens", Fn::QuantInvIntra, 2, 1, {{0, 8}, {1, 1}}, {{0, 8}, {1, 2}, {63, 1}}, 0},
      {"inverse intra QP 0", Fn::QuantInvIntra, 0, 1, {{0, 8}, {1, 100}, {40, -7}}, {{0, 8}, {63, 1}}, 0},
      {"inverse intra keeps the DC, 2047 at 63 odd sum", Fn::QuantInvIntra, 16, 1, {{0, 31000}, {63, 3000}},
       {{0, 31000}, {63, 2047}}, 0},
  };
  // 0.0625 is 1/16 and exactly representable, so it cancels the factor 16 in the forward formula
  // and leaves a plain division by QP, with no rounding error from the matrix.
  float recip[64];
  int16_t weights[64];
  std::fill(recip, recip + 64, 0.0625f);
  std::fill(weights, weights + 64, int16_t{16});
  for (const Worked& c : cases)
    for (const Placement pl : {Placement::guardBefore(), Placement::guardAfter(), Placement::aligned(6)}) {
      // The block is rebuilt for each placement because the calls work in place and would
      // otherwise feed one result into the next run.
      GuardedSpan<int16_t> blk(64, pl);
      blk.fill(0);
      for (auto [p, v] : c.in) blk[p] = static_cast<int16_t>(v);
      // No row expects -1, so a forward call that returned success without storing a count would
      // fail the comparison below.
      qxv32s count = -1;
      qxvStatus st = qxvStatusOk;
      switch (c.fn) {
        // A null matrix means different things here: the intra quantiser falls back to its default
        // table, while the non-intra one divides by QP without weights.
        case Fn::QuantIntra: st = qxviQuantIntra_MPEG2_16s_C1I(blk.data(), c.qp, c.matrix ? recip : nullptr, &count); break;
        case Fn::Quant: st = qxviQuant_MPEG2_16s_C1I(blk.data(), c.qp, c.matrix ? recip : nullptr, &count); break;
        // The inverse intra export rejects a null matrix, so it is given weights whatever the
        // row's matrix field says.
        case Fn::QuantInvIntra: st = qxviQuantInvIntra_MPEG2_16s_C1I(blk.data(), c.qp, weights); break;
        case Fn::QuantInv: st = qxviQuantInv_MPEG2_16s_C1I(blk.data(), c.qp, c.matrix ? weights : nullptr); break;
      }
      ASSERT_EQ(st, qxvStatusOk) << c.what;
      int16_t want[64] = {};
      for (auto [p, v] : c.out) want[p] = static_cast<int16_t>(v);
      // Comparing the whole block, not just the listed positions, catches stray writes and a wrong
      // mismatch correction at 63.
      for (int i = 0; i < 64; ++i) EXPECT_EQ(blk[i], want[i]) << c.what << " at " << i << " (" << pl.describe() << ")";
      if (c.fn == Fn::QuantIntra || c.fn == Fn::Quant) {
        EXPECT_EQ(count, c.count) << c.what;
      }
      // The result can be right while a kernel has written outside the 64 coefficients, so the
      // surroundings are checked separately.
      EXPECT_TRUE(blk.intact()) << c.what;
    }
}

// The default reciprocals: six-decimal values of 1/W for the default intra
// matrix, stored as the nearest float.
TEST(Mpeg2Quant, DefaultIntraReciprocalsAreSixDecimalValues) {
  // The weights are in raster order, the same order as the table they are compared with.
  const int w[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
                     34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
                     35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};
  for (int i = 0; i < 64; ++i) {
    // Rounding to six decimals before narrowing matters: 1e6 / 19 is 52631.58, which becomes
    // 0.052632, whereas 1/19 itself is 0.05263158 and a different float. The comparison is exact,
    // so a table recomputed as 1.0f / W would fail.
    const double sixDecimals = std::round(1e6 / w[i]) / 1e6;
    EXPECT_EQ(DefaultIntraMatrixRecip_MPEG2[i], static_cast<float>(sixDecimals)) << i;
  }
  EXPECT_EQ(DefaultIntraMatrixRecip_MPEG2[2], 0.052632f);
}

// Matrices far from reciprocals of positive weights: a product beyond the
// i32 range converts to -2147483648 and ends at -2047 whatever its sign;
// NaN likewise.
TEST(Mpeg2Quant, OutOfRangeProductsTakeTheProcessorsResult) {
  // A non-null matrix is needed to reach this arithmetic at QP 1, since QP 1 without a matrix
  // leaves the block unchanged.
  float recip[64];
  std::fill(recip, recip + 64, 1e30f);
  recip[1] = -1e30f;
  recip[2] = std::nanf("");
  recip[3] = 1e-3f;
  int16_t blk[64] = {};
  blk[0] = 100;
  blk[1] = 100;
  blk[2] = 5;
  blk[3] = 5000;
  blk[4] = 0;
  qxv32s count = 0;
  ASSERT_EQ(qxviQuant_MPEG2_16s_C1I(blk, 1, recip, &count), qxvStatusOk);
  EXPECT_EQ(blk[0], -2047);
  EXPECT_EQ(blk[1], -2047);
  EXPECT_EQ(blk[2], -2047);
  EXPECT_EQ(blk[3], 80);  // 5000 * 16 * 0.001
  EXPECT_EQ(blk[4], 0);   // 0 * 1e30 is 0
  // The clamped and NaN results count as non-zero levels: positions 0 to 3 are counted, while
  // position 4 and the untouched zeros are not.
  EXPECT_EQ(count, 4);
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins.

// Float matrices travel as 32-bit patterns: positive floats from 1/255 to 1
// (weights 255 and 1 at the extremes), or any pattern at all.
constexpr int64_t kRecip255Bits = 0x3B808081;  // 1/255
// Positive IEEE floats sort in the same order as their bit patterns read as integers, so an
// integer drawn between these two bounds is always a float between 1/255 and 1.
constexpr int64_t kOneBits = 0x3F800000;       // 1.0f

// The position of an argument in the args vector is the index later passed to c.p: the block is 0,
// and the count, where there is one, is 1.
TwinArg blockArg() { return twinInOut<int16_t>(64).packed(); }
TwinArg countArg() { return twinOut<int32_t>(1).packed(); }

// QPs 3, -3 and 112 get full coverage: a divisor of each sign that is not a power of two, and the
// top of the tested range. Other QPs get the quick sweep.
TwinOptions optionsFor(int qp) {
  return TwinOptions(qp == 3 || qp == -3 || qp == 112 ? Coverage::Full : Coverage::Quick);
}

TEST(Mpeg2Quant, FloatKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  struct K {
    const char* name;
    ownQuantFloatKernel *simd, *scalar;
  };
  const K kernels[] = {{"QuantIntra", ownqxviQuantIntra_MPEG2, ownqxviQuantIntra_MPEG2_scalar},
                       {"QuantMatrix", ownqxviQuantMatrix_MPEG2, ownqxviQuantMatrix_MPEG2_scalar}};
  for (const K& k : kernels)
    for (int qp = -4; qp <= 112; ++qp) {
      // The exports refuse QP 0 before any quantising, so the forward kernels are not asked to
      // handle a zero divisor.
      if (qp == 0) continue;
      for (int m = 0; m < 3; ++m) {
        // m 0: reciprocals 1/255..1; 1: any bit pattern; 2: the default table.
        std::vector<TwinArg> args = {blockArg(), countArg()};
        if (m == 0) args.push_back(twinIn<int32_t>(64).packed().values(kRecip255Bits, kOneBits));
        if (m == 1) args.push_back(twinIn<int32_t>(64).packed());
        // Wraps a kernel as a callable for the sweep. The returned lambda outlives the call to
        // run, so it must copy the parameter f; qp can stay a reference because the loop variable
        // lives until the sweep ends.
        auto run = [&](ownQuantFloatKernel* f) {
          return [&, f, m](const TwinCall& c) {
            // Argument 2 exists only for m 0 and 1. With m 2 no third argument was pushed, so the
            // default table is used and c.p(2) must not be evaluated.
            const float* r = m == 2 ? DefaultIntraMatrixRecip_MPEG2 : c.p<float>(2);
            f(c.p<int16_t>(0), qp, r, c.p<int32_t>(1));
          };
        };
        // The C++ remainder keeps the sign of qp, so this selects 1, 9, 17 and so on up to 105,
        // and no negative QP.
        if (m == 1 && qp % 8 != 1) continue;  // arbitrary patterns at a few QPs
        ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(qp) + " matrix " + std::to_string(m), args,
                               run(k.scalar), run(k.simd), rng, optionsFor(qp)));
      }
    }
}

TEST(Mpeg2Quant, FixedPointKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  const std::vector<TwinArg> args = {blockArg(), countArg()};
  for (int qp = -4; qp <= 112; ++qp) {
    if (qp == 0) continue;
    // The same split by QP as the kernels' signatures imply: from 2 upwards the flat kernel takes
    // a multiplier, while for 1 and the negative QPs the other kernel takes no scale at all,
    // matching the worked rows where the block stays unchanged.
    if (qp >= 2) {
      const int32_t M = ownQuantFlatMultiplier_MPEG2(qp);
      auto run = [M](ownQuantFlatKernel* f) { return [=](const TwinCall& c) { f(c.p<int16_t>(0), M, c.p<int32_t>(1)); }; };
      ASSERT_TRUE(SweepTwins("QuantFlat QP " + std::to_string(qp), args, run(ownqxviQuantFlat_MPEG2_scalar),
                             run(ownqxviQuantFlat_MPEG2), rng, optionsFor(qp)));
    } else {
      auto run = [](ownQuantOneKernel* f) { return [=](const TwinCall& c) { f(c.p<int16_t>(0), c.p<int32_t>(1)); }; };
      ASSERT_TRUE(SweepTwins("QuantOne QP " + std::to_string(qp), args, run(ownqxviQuantOne_MPEG2_scalar),
                             run(ownqxviQuantOne_MPEG2), rng, TwinOptions(Coverage::Full)));
    }
  }
  // M = 32768 (QP 2) at the top of the unsigned 16-bit multiplier.
  EXPECT_EQ(ownQuantFlatMultiplier_MPEG2(2), 32768);
  // 65536 / 3 is 21845.33, truncated. Because 3 * 21845 is 65535, one short of 65536, a
  // coefficient of 3 at QP 3 gives level 0 instead of 1, which is the "one level low" row of the
  // worked values.
  EXPECT_EQ(ownQuantFlatMultiplier_MPEG2(3), 21845);
}

TEST(Mpeg2Quant, InverseKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  struct K {
    const char* name;
    ownQuantInvKernel *simd, *scalar;
    // Selects the call with a null matrix. Such rows have no weights argument, so they run one
    // pass instead of two and must not read argument 1.
    bool nullWeights;
  };
  const K kernels[] = {{"QuantInvIntra", ownqxviQuantInvIntra_MPEG2, ownqxviQuantInvIntra_MPEG2_scalar, false},
                       {"QuantInv", ownqxviQuantInv_MPEG2, ownqxviQuantInv_MPEG2_scalar, false},
                       {"QuantInv without weights", ownqxviQuantInv_MPEG2, ownqxviQuantInv_MPEG2_scalar, true}};
  for (const K& k : kernels)
    for (int qp = -4; qp <= 112; ++qp)
      for (int w = 0; w < (k.nullWeights ? 1 : 2); ++w) {
        // w 0: weights 1..255 (all 1 and all 255 among the fills); 1: any i16.
        std::vector<TwinArg> args = {blockArg()};
        if (!k.nullWeights)
          args.push_back(w == 0 ? twinIn<int16_t>(64).packed().values(1, 255) : twinIn<int16_t>(64).packed());
        // Unrestricted weights are swept at QPs 1, 9 and so on up to 105; the 1 to 255 range is
        // swept at each QP, including 0, which the inverse kernels accept.
        if (w == 1 && qp % 8 != 1) continue;
        auto run = [&](ownQuantInvKernel* f) {
          return [&, f](const TwinCall& c) { f(c.p<int16_t>(0), qp, k.nullWeights ? nullptr : c.p<int16_t>(1)); };
        };
        ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(qp) + " weights " + std::to_string(w),
                               args, run(k.scalar), run(k.simd), rng, optionsFor(qp)));
      }
  // Scales and weights far outside the standard: the exact result.
  for (const int32_t qp : {INT32_MAX, INT32_MIN, 65536, -65537, 32768, 32769, -32768})
    for (const K& k : kernels) {
      // With any 16-bit level and weight, the product with such a QP goes far beyond 32 bits, so a
      // kernel that wraps or saturates an intermediate differently from its twin shows up here.
      std::vector<TwinArg> args = {blockArg()};
      if (!k.nullWeights) args.push_back(twinIn<int16_t>(64).packed());
      auto run = [&](ownQuantInvKernel* f) {
        return [&, f](const TwinCall& c) { f(c.p<int16_t>(0), qp, k.nullWeights ? nullptr : c.p<int16_t>(1)); };
      };
      ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(qp), args, run(k.scalar), run(k.simd), rng,
                             TwinOptions(Coverage::Quick)));
    }
}

// ---------------------------------------------------------------------------
// Quantise, then dequantise: within one step of the coefficient (a step is
// W * QP / 16; one more for the truncated reconstruction and for mismatch
// control), for coefficients a forward DCT of 8-bit data gives.

TEST(Mpeg2Quant, QuantiseThenDequantiseStaysWithinOneStep) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 1; qp <= 112; ++qp)
    for (int kind = 0; kind < 3; ++kind) {  // intra, non-intra with matrix, non-intra flat
      int16_t w[64];
      float r[64];
      for (int i = 0; i < 64; ++i) {
        // Weight 16 makes the step formula below reduce to QP itself, which is what the flat path
        // divides by, so one bound serves all three kinds.
        w[i] = kind == 2 ? 16 : static_cast<int16_t>(rng.range(8, 64));
        r[i] = 1.0f / static_cast<float>(w[i]);
      }
      int16_t x[64], b[64];
      for (int i = 0; i < 64; ++i) x[i] = static_cast<int16_t>(rng.range(-2040, 2040));
      // Both calls overwrite b, so x keeps the original coefficients for the comparison.
      std::memcpy(b, x, sizeof b);
      qxv32s count = 0;
      if (kind == 0) {
        ASSERT_EQ(qxviQuantIntra_MPEG2_16s_C1I(b, qp, r, &count), qxvStatusOk);
        ASSERT_EQ(qxviQuantInvIntra_MPEG2_16s_C1I(b, qp, w), qxvStatusOk);
      } else {
        ASSERT_EQ(qxviQuant_MPEG2_16s_C1I(b, qp, kind == 1 ? r : nullptr, &count), qxvStatusOk);
        ASSERT_EQ(qxviQuantInv_MPEG2_16s_C1I(b, qp, kind == 1 ? w : nullptr), qxvStatusOk);
      }
      // Intra blocks skip the DC here because it is never quantised; it is held to exact equality
      // after the loop.
      for (int i = kind == 0 ? 1 : 0; i < 64; ++i) {
        const double step = w[i] * qp / 16.0;
        // The bound cannot hold where a value was clipped. With weight 8 and QP 1 the step is 0.5,
        // so levels reach 2047 at 1023.5 and larger coefficients are skipped; the first condition
        // drops those whose reconstruction could hit the output limit.
        if (std::abs(x[i]) + step >= 2047 || std::abs(x[i]) >= 2047 * step) continue;  // saturation, clamped levels
        // Position 63 gets one unit more than the others because mismatch control may have changed
        // it by 1 after reconstruction.
        EXPECT_LE(std::abs(b[i] - x[i]), step + (i == 63 ? 2 : 1))
            << "QP " << qp << " kind " << kind << " at " << i << ": " << x[i] << " -> " << b[i] << " weight " << w[i];
      }
      if (kind == 0) {
        EXPECT_EQ(b[0], x[0]);
      }
    }
}

// ---------------------------------------------------------------------------
// Checks: null pointers first (-8), then QP 0 (-10); nothing written.

TEST(Mpeg2Quant, ChecksInOrderWriteNothing) {
  // One rejected call and the status it must give. nullCountOrMatrix stands for the count pointer
  // in the forward functions and for the matrix in the inverse intra one.
  struct Check {
    const char* what;
    Fn fn;
    bool nullBlock, nullCountOrMatrix;
    int32_t qp;
    qxvStatus status;
  };
  // The forward null-pointer rows also pass QP 0, so two errors are present at once and the status
  // shows which check comes first. The inverse rows use QP 5, as QP 0 is no error for them. A null
  // matrix for QuantInv is absent because it is a valid call.
  const Check checks[] = {
      {"QuantIntra null block, QP 0", Fn::QuantIntra, true, false, 0, qxvStatusMissingPointer},
      {"QuantIntra null count, QP 0", Fn::QuantIntra, false, true, 0, qxvStatusMissingPointer},
      {"QuantIntra QP 0", Fn::QuantIntra, false, false, 0, qxvStatusZeroQuantiser},
      {"Quant null block, QP 0", Fn::Quant, true, false, 0, qxvStatusMissingPointer},
      {"Quant null count, QP 0", Fn::Quant, false, true, 0, qxvStatusMissingPointer},
      {"Quant QP 0", Fn::Quant, false, false, 0, qxvStatusZeroQuantiser},
      {"QuantInvIntra null block", Fn::QuantInvIntra, true, false, 5, qxvStatusMissingPointer},
      {"QuantInvIntra null matrix", Fn::QuantInvIntra, false, true, 5, qxvStatusMissingPointer},
      {"QuantInv null block", Fn::QuantInv, true, false, 5, qxvStatusMissingPointer},
  };
  const float recip[64] = {};
  const int16_t weights[64] = {};
  for (const Check& c : checks) {
    int16_t blk[64];
    // 123 and the -7 below are markers: a call that cleared or partly processed its outputs before
    // failing would disturb them.
    std::fill(blk, blk + 64, int16_t{123});
    qxv32s count = -7;
    int16_t* b = c.nullBlock ? nullptr : blk;
    qxv32s* pc = c.nullCountOrMatrix ? nullptr : &count;
    qxvStatus st = qxvStatusOk;
    switch (c.fn) {
      case Fn::QuantIntra: st = qxviQuantIntra_MPEG2_16s_C1I(b, c.qp, recip, pc); break;
      case Fn::Quant: st = qxviQuant_MPEG2_16s_C1I(b, c.qp, recip, pc); break;
      case Fn::QuantInvIntra: st = qxviQuantInvIntra_MPEG2_16s_C1I(b, c.qp, c.nullCountOrMatrix ? nullptr : weights); break;
      case Fn::QuantInv: st = qxviQuantInv_MPEG2_16s_C1I(b, c.qp, weights); break;
    }
    EXPECT_EQ(st, c.status) << c.what;
    EXPECT_EQ(count, -7) << c.what;
    EXPECT_TRUE(std::all_of(blk, blk + 64, [](int16_t v) { return v == 123; })) << c.what;
  }
}

}  // namespace
