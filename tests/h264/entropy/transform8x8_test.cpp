// H.264 8x8 forward and inverse transforms and the 4x4 prediction transform.
#include "h264/entropy/transform8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

namespace ref = qxvtest::h264ref;
using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
using qxvtest::SamePlane;
using qxvtest::SameSamples;
using ref::guardedCopy;
using ref::widen;

// Fixes the count at 64, so the tests below name only the type and the bounds. The bounds have to
// fit T.
template <class T>
std::vector<T> randomBlock(Rng& rng, int64_t lo, int64_t hi) {
  return ref::randomBlock<T>(rng, lo, hi, 64);
}

// Coefficients as a decoder sees them: mostly zero, a few of any size.
template <class T>
std::vector<T> sparseBlock(Rng& rng, int64_t big) {
  std::vector<T> v(64, 0);
  // Up to 12 draws are made, but positions may repeat and a drawn value may be zero, so 12 is an
  // upper limit on the nonzero coefficients, not their exact number.
  const int n = static_cast<int>(rng.range(1, 12));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(rng.range(0, 63))] = static_cast<T>(rng.range(-big, big));
  return v;
}

// Works on 64-bit values throughout, so the expected coefficients cannot wrap even for 16-bit
// extremes.
std::vector<int64_t> refForward(const std::vector<int64_t>& x) {
  std::vector<int64_t> y(64);
  ref::forward8x8(x.data(), y.data());
  return y;
}

// Residual (before and after the final rounding) of 8.5.13.2.
void refInverse(const std::vector<int64_t>& d, std::vector<int64_t>& m, std::vector<int64_t>& r) {
  // Callers pass empty vectors, so both are sized before their data pointers are handed on. m
  // receives the sums before rounding and r the values after (m + 32) >> 6: a sum of 2000 becomes
  // 31.
  m.resize(64);
  r.resize(64);
  ref::inverse8x8(d.data(), m.data(), r.data());
}

// The lower bound is fixed at 0, so hi must not be negative, since std::clamp requires ordered
// bounds.
int64_t clip(int64_t v, int64_t hi) { return std::clamp<int64_t>(v, 0, hi); }

// ---------------------------------------------------------------------------
// Forward transforms

TEST(Transform8x8Forward, ThirtyTwoBitIsExactForEvery16BitInput) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 2000; ++t) {
    std::vector<int16_t> x(64);
    // A quarter of the blocks hold extreme values, which push the sums furthest. The largest gain
    // is 8 per pass, so outputs stay within 64 * 32768 = 2097152 and 32 bits are ample.
    if (t % 4 == 0)
      rng.fillExtremes(x.data(), 64, int16_t(-32768), int16_t(32767));
    else
      x = randomBlock<int16_t>(rng, -32768, 32767);
    // The input is widened before the reference runs, so the expected values come from arithmetic
    // that never had a 16-bit stage.
    const auto e = refForward(widen(x));
    std::vector<int32_t> d(64);
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s32s_C1(x.data(), d.data()), qxvStatusOk);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(d[k], e[k]) << "index " << k;
  }
}

// Saturating addition depends on order: 30000 + 10000 - 10000 gives 22767 from left to right, but
// 30000 if the last two terms are combined first. The reference therefore has to clamp in the same
// grouping as the library, and regrouping the sums in a kernel breaks this test even if the exact
// result is unchanged.
TEST(Transform8x8Forward, SixteenBitSaturatesEverySumInItsGrouping) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 3000; ++t) {
    std::vector<int16_t> x(64);
    // The blocks rotate through three kinds: extremes, values within 1000 that seldom reach the
    // limit, and the full 16-bit range.
    if (t % 3 == 0)
      rng.fillExtremes(x.data(), 64, int16_t(-32768), int16_t(32767));
    else
      x = randomBlock<int16_t>(rng, t % 3 == 1 ? -1000 : -32768, t % 3 == 1 ? 1000 : 32767);
    // inPlace is copied from x before any call, because the in-place form overwrites its only
    // block.
    std::vector<int16_t> e(64), d(64), inPlace = x;
    ref::forward8x8Sat16(x.data(), e.data());
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s_C1(x.data(), d.data()), qxvStatusOk);
    ASSERT_TRUE(SameSamples(e.data(), d.data(), 64, "out of place"));
    ASSERT_EQ(qxviTransformLuma8x8Fwd_H264_16s_C1I(inPlace.data()), qxvStatusOk);
    ASSERT_TRUE(SameSamples(e.data(), inPlace.data(), 64, "in place"));
    // pSrc may equal pDst for the out-of-place form too.
    std::vector<int16_t> same = x;
    // With source and destination equal, a kernel must not store a result over input it still has
    // to read.
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s_C1(same.data(), same.data()), qxvStatusOk);
    ASSERT_TRUE(SameSamples(e.data(), same.data(), 64, "pSrc = pDst"));
  }
}

TEST(Transform8x8Forward, SixteenBitEqualsThirtyTwoBitWhereNothingSaturates) {
  QXV_SEEDED_RNG(rng);
  int compared = 0;
  for (int t = 0; t < 2000; ++t) {
    // 64 * 400 = 25600 is below 32767, so clamping cannot act and the two widths have to agree.
    const auto x = randomBlock<int16_t>(rng, -400, 400);
    std::vector<int16_t> d16(64);
    std::vector<int32_t> d32(64);
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s_C1(x.data(), d16.data()), qxvStatusOk);
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s32s_C1(x.data(), d32.data()), qxvStatusOk);
    // |x| <= 400 keeps every intermediate value within 16 bits: the outputs
    // are at most 64 * 400.
    for (int k = 0; k < 64; ++k) ASSERT_EQ(d16[k], d32[k]) << "index " << k;
    ++compared;
  }
  EXPECT_EQ(compared, 2000);
  // A constant 600 transforms to 64 * 600 exactly in 32 bits, 32767 in 16.
  const std::vector<int16_t> flat(64, 600);
  std::vector<int16_t> d16(64);
  std::vector<int32_t> d32(64);
  ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s_C1(flat.data(), d16.data()), qxvStatusOk);
  ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s32s_C1(flat.data(), d32.data()), qxvStatusOk);
  EXPECT_EQ(d16[0], 32767);
  EXPECT_EQ(d32[0], 64 * 600);
  // A flat block has no differences between samples, so all the other coefficients cancel to zero,
  // and clamping the DC must not leak into them.
  for (int k = 1; k < 64; ++k) {
    EXPECT_EQ(d32[k], 0);
    EXPECT_EQ(d16[k], 0);
  }
}

TEST(Transform8x8Forward, StaysCloseToTheRationalTransformAndRunsRowsFirst) {
  // With exact divisions the forward transform is B X B^T / 64; the integer
  // shifts round down at a few places per pass. And since they round, the
  // order matters: transforming the columns first gives other results.
  QXV_SEEDED_RNG(rng);
  double worst = 0;
  int differing = 0;
  for (int t = 0; t < 2000; ++t) {
    // Residuals of 8-bit samples lie within 255, so the copy back to 16 bits for the library call
    // loses nothing.
    const auto x = widen(randomBlock<int16_t>(rng, -255, 255));
    std::vector<int32_t> d(64);
    const std::vector<int16_t> x16(x.begin(), x.end());
    ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s32s_C1(x16.data(), d.data()), qxvStatusOk);
    double y[64];
    ref::forward8x8Rational(x.data(), y);
    // The largest deviation over all blocks and coefficients is kept and judged once after the
    // loop.
    for (int k = 0; k < 64; ++k) worst = std::max(worst, std::fabs(d[k] - y[k]));
    // Columns first: transform the transposed block and transpose back.
    std::vector<int64_t> xt(64), yt(64);
    // Index k stands for row k / 8 and column k % 8, and the source index swaps them: element 1
    // comes from x[8]. Running the rows-first reference on this transposed block amounts to doing
    // the columns first.
    for (int k = 0; k < 64; ++k) xt[k] = x[8 * (k % 8) + k / 8];
    ref::forward8x8(xt.data(), yt.data());
    for (int k = 0; k < 64; ++k)
      if (yt[8 * (k % 8) + k / 8] != d[k]) {
        // The break counts a block once however many coefficients differ, so the total is a number
        // of blocks.
        ++differing;
        break;
      }
  }
  EXPECT_LE(worst, 12.0);
  // More than half of the 2000 blocks must depend on the pass order. Otherwise the exact
  // comparisons in the other tests would say little about which pass runs first.
  EXPECT_GT(differing, 1000);
}

// ---------------------------------------------------------------------------
// Inverse transforms

TEST(Transform8x8Inverse, EightBitEqualsTheStandardWithPredictionAndClip) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 3000; ++t) {
    // |d| <= 400 (or sparse up to 2000) keeps the 16-bit intermediates exact.
    const auto d = t % 2 ? randomBlock<int16_t>(rng, -400, 400) : sparseBlock<int16_t>(rng, 2000);
    const auto pred = randomBlock<uint8_t>(rng, 0, 255);
    // Only r is used for the samples; m is needed because the helper returns both.
    std::vector<int64_t> m, r;
    refInverse(widen(d), m, r);
    std::vector<uint8_t> out(64);
    ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, d.data(), out.data(), 8), qxvStatusOk);
    // The prediction is added to the rounded residual and the sum is clipped once. Clipping the
    // residual first would give other samples.
    for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], clip(pred[k] + r[k], 255)) << "index " << k;
  }
}

// Conforming blocks of every kind (every value 8.5.13.2 names within 16
// bits), at the range bound included, give the standard's samples. In the
// block of d[1] = -192, d[7] = 192, d[13] = -15640, d[18] = -1344,
// d[25] = -2760, d[27] = 184, d[38] = 264, d[53] = 248 partial sums inside
// the odd terms (such as d5 - d3 before the d7 terms) leave the range while
// the terms themselves do not; saturating them put samples 25 and 38 nine
// below the standard's.
TEST(Transform8x8Inverse, EightBitIsExactOnConformingBlocks) {
  QXV_SEEDED_RNG(rng);
  // Runs one block through the public function and through the scalar kernel, against the same
  // reference. An ASSERT inside a lambda returns from the lambda only, so a failing block does not
  // stop the blocks after it.
  auto check = [&](const std::vector<int64_t>& d, const std::vector<uint8_t>& pred, const std::string& what) {
    std::vector<int64_t> m(64), r(64);
    ref::Range range;
    ref::inverse8x8(d.data(), m.data(), r.data(), &range);
    // This tests the input, not the library: a block whose named values leave 16 bits is not
    // conforming, and exact samples are not required for it.
    ASSERT_TRUE(range.fits16()) << what;
    const std::vector<int16_t> d16(d.begin(), d.end());
    std::vector<uint8_t> out(64);
    ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, d16.data(), out.data(), 8), qxvStatusOk);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], clip(pred[k] + r[k], 255)) << what << " index " << k;
    // The public function may run a vector kernel, so the scalar one is called by name. It
    // overwrites out, which is why each result is compared before the next call.
    ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar(pred.data(), 8, d16.data(), out.data(), 8);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], clip(pred[k] + r[k], 255)) << what << " (scalar) index " << k;
  };
  // The block is otherwise zero, so these eight coefficients alone produce the residual.
  std::vector<int64_t> example(64, 0);
  for (const auto& [k, v] : {std::pair{1, -192}, {7, 192}, {13, -15640}, {18, -1344}, {25, -2760}, {27, 184},
                             {38, 264}, {53, 248}})
    example[static_cast<size_t>(k)] = v;
  // Samples 25 and 38 get low predictions to stay clear of the clip. Their residuals are 182 and
  // 188, giving 12 + 182 = 194 and 24 + 188 = 212. Over the common prediction of 128 both would
  // clip to 255, and a result nine lower would clip to 255 as well and pass unnoticed.
  std::vector<uint8_t> pred(64, 128);
  pred[25] = 12;
  pred[38] = 24;
  check(example, pred, "example");
  const std::vector<int16_t> ex16(example.begin(), example.end());
  std::vector<uint8_t> out(64);
  // The literal expectations below repeat the example without the reference inverse, so a shared
  // mistake in the reference and the library would still show.
  ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, ex16.data(), out.data(), 8), qxvStatusOk);
  EXPECT_EQ(out[25], 194);
  EXPECT_EQ(out[38], 212);
  // Each kind gets its own 1500 blocks, with the kind and block number in the message so that a
  // failure can be traced to its draw.
  for (const ref::BlockKind kind : ref::kBlockKinds)
    for (int t = 0; t < 1500; ++t) {
      std::vector<int64_t> d(64);
      ref::drawConforming8x8(rng, kind, d.data());
      check(d, randomBlock<uint8_t>(rng, 0, 255), std::string(ref::blockKindName(kind)) + " block " + std::to_string(t));
    }
}

TEST(Transform8x8Inverse, EightBitSaturatesAndClipsAtTheBoundaries) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 3000; ++t) {
    std::vector<int16_t> d(64);
    if (t % 2)
      rng.fillExtremes(d.data(), 64, int16_t(-32768), int16_t(32767));
    else
      d = randomBlock<int16_t>(rng, -32768, 32767);
    const auto pred = randomBlock<uint8_t>(rng, 0, 255);
    std::vector<int16_t> r(64);
    // This reference returns the 16-bit residual before rounding, so the rounding term and the
    // shift are applied below.
    ref::inverse8x8Sat16(d.data(), r.data());
    std::vector<uint8_t> out(64);
    ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, d.data(), out.data(), 8), qxvStatusOk);
    for (int k = 0; k < 64; ++k) {
      // The prediction is raised to the scale of the residual, and one shift then serves both.
      // With prediction 100 and residual -33 the sum is 6400 + 32 - 33 = 6399, and 6399 >> 6 = 99.
      // At the limits 32767 >> 6 = 511 and -32768 >> 6 = -512, which the clip turns into 255 and
      // 0.
      const int64_t sum = std::clamp<int64_t>(64 * pred[k] + 32 + r[k], -32768, 32767);
      ASSERT_EQ(out[k], clip(sum >> 6, 255)) << "index " << k;
    }
  }
}

TEST(Transform8x8Inverse, ThirtyTwoBitEqualsTheStandardAtDepths8To14) {
  QXV_SEEDED_RNG(rng);
  for (int depth = 8; depth <= 14; ++depth)
    for (int t = 0; t < 500; ++t) {
      SCOPED_TRACE("bit depth " + std::to_string(depth));
      const int64_t maxSample = (int64_t(1) << depth) - 1;
      // The coefficient range grows with the sample depth: at depth 8 dense blocks reach 2^17 and
      // sparse ones 2^21, at depth 14 2^23 and 2^27. Sparse blocks can afford the larger values
      // because at most 12 coefficients add up.
      const int64_t big = int64_t(1) << (depth + 9);
      auto d = t % 2 ? randomBlock<int32_t>(rng, -big, big) : sparseBlock<int32_t>(rng, big << 4);
      const auto pred = randomBlock<uint16_t>(rng, 0, maxSample);
      std::vector<int64_t> m, r;
      // The reference has to run before the library call, because that call replaces the
      // coefficients in d with the residual.
      refInverse(widen(d), m, r);
      std::vector<uint16_t> out(64);
      // Steps are in bytes, so a packed row of eight 16-bit samples has step 16.
      ASSERT_EQ(qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred.data(), 16, d.data(), out.data(), 16, depth),
                qxvStatusOk);
      for (int k = 0; k < 64; ++k) {
        ASSERT_EQ(out[k], clip(pred[k] + r[k], maxSample)) << "index " << k;
        // The block is left holding the residual before rounding, on the scale of m, not the
        // rounded values that were added to the prediction.
        ASSERT_EQ(d[k], m[k]) << "residual left in the block, index " << k;
      }
    }
}

// Compares the two library paths directly, without the reference. It uses the coefficient ranges
// for which the 16-bit path is exact; with larger coefficients that path clamps and the two may
// differ.
TEST(Transform8x8Inverse, EightBitEqualsThirtyTwoBitAtDepth8) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 2000; ++t) {
    const auto d = t % 2 ? randomBlock<int16_t>(rng, -400, 400) : sparseBlock<int16_t>(rng, 2000);
    const auto pred8 = randomBlock<uint8_t>(rng, 0, 255);
    const std::vector<uint16_t> pred16(pred8.begin(), pred8.end());
    // The 32-bit path overwrites its coefficients, so it gets its own widened copy.
    std::vector<int32_t> d32(d.begin(), d.end());
    std::vector<uint8_t> o8(64);
    std::vector<uint16_t> o16(64);
    ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred8.data(), 8, d.data(), o8.data(), 8), 0);
    ASSERT_EQ(qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred16.data(), 16, d32.data(), o16.data(), 16, 8), 0);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(o8[k], o16[k]) << "index " << k;
  }
}

TEST(Transform8x8Inverse, DcOnlyBlocksMoveEverySampleByTheRoundedDc) {
  struct Case {
    int dc, pred, expected;
  };
  // Each sample moves by (DC + 32) >> 6. That is 63 >> 6 = 0 for 31, 64 >> 6 = 1 for 32, 0 for -32
  // and -1 for -33, so the first four cases sit on both rounding edges. 640 adds 10, so 250
  // becomes 260 and clips to 255; -640 subtracts 10, so 5 clips to 0.
  const Case cases8[] = {{31, 100, 100}, {-32, 100, 100}, {32, 100, 101}, {-33, 100, 99},
                         {640, 250, 255}, {-640, 5, 0},   {640, 100, 110}};
  for (const auto& c : cases8) {
    std::vector<int16_t> d(64, 0);
    d[0] = static_cast<int16_t>(c.dc);
    std::vector<uint8_t> pred(64, static_cast<uint8_t>(c.pred)), out(64);
    ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, d.data(), out.data(), 8), 0);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], c.expected) << "DC " << c.dc << " prediction " << c.pred;
  }
  // 32-bit, depth 10: clamped to 1023; the block then holds the DC everywhere.
  std::vector<int32_t> d(64, 0);
  // (2000 + 32) >> 6 = 31, so 1000 becomes 1031 and is clamped to 1023. The block keeps the
  // unrounded 2000 at all positions, untouched by that clamp.
  d[0] = 2000;
  std::vector<uint16_t> pred(64, 1000), out(64);
  ASSERT_EQ(qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred.data(), 16, d.data(), out.data(), 16, 10), 0);
  for (int k = 0; k < 64; ++k) {
    ASSERT_EQ(out[k], 1023);
    ASSERT_EQ(d[k], 2000);
  }
}

TEST(Transform8x8Inverse, ClipBoundIsDefinedForEveryBitDepth) {
  // The bound 2^bitDepth - 1 is formed with the depth taken as 1..30, so no
  // depth shifts out of range; the stored samples are further limited to
  // 32767.
  struct Case {
    int32_t depth;
    int64_t maxSample;
  };
  // Depths of 1 or less all behave as depth 1 with bound 1. From depth 15 upwards the largest
  // sample is 32767, including at INT32_MAX, where an unlimited shift would be undefined.
  const Case cases[] = {{INT32_MIN, 1}, {-5, 1},    {0, 1},     {1, 1},     {2, 3},     {14, 16383},
                        {15, 32767},    {16, 32767}, {30, 32767}, {31, 32767}, {32, 32767}, {INT32_MAX, 32767}};
  for (const auto& c : cases) {
    // These DCs add 40000, -5 and 3 to a prediction of 1. The first exceeds all the bounds in the
    // table and the second falls below 0. The third gives 4, which clips to 1 at depth 1 and to 3
    // at depth 2 but passes unchanged from depth 14 on.
    for (int dc : {64 * 40000, -64 * 5, 64 * 3}) {
      // The block is rebuilt for each call because the inverse leaves its residual there; reusing
      // it would feed that residual in as coefficients.
      std::vector<int32_t> d(64, 0);
      d[0] = dc;
      std::vector<uint16_t> pred(64, 1), out(64);
      ASSERT_EQ(qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred.data(), 16, d.data(), out.data(), 16, c.depth), 0);
      // The DC is widened before the rounding term is added, so the expected value does not depend
      // on 32-bit arithmetic.
      const int64_t e = std::min<int64_t>(clip(1 + ((int64_t(dc) + 32) >> 6), c.maxSample), 32767);
      for (int k = 0; k < 64; ++k) ASSERT_EQ(out[k], e) << "bit depth " << c.depth << " DC " << dc;
    }
  }
}

// ---------------------------------------------------------------------------
// 4x4 prediction transform

TEST(Transform8x8Prediction, EqualsTheForwardCoreTransformOfTheSamples) {
  QXV_SEEDED_RNG(rng);
  // Step 4 is packed, the larger ones skip bytes between rows, and the negative ones read the rows
  // upwards from the origin.
  for (int step : {4, 5, 16, 33, -4, -7, -64}) {
    for (const Placement& p : qxvtest::kGuardPlacements) {
      GuardedPlane<uint8_t> src(4, 4, step, p);
      for (int t = 0; t < 200; ++t) {
        // The first block is flat at the largest sample, which gives the largest DC: 16 * 255 =
        // 4080. The others are random.
        if (t == 0)
          src.fill(255);
        else
          src.fillRandom(rng, 0, 255);
        int64_t x[16], y[16];
        // The plane is read column first, which turns its rows at any step into the packed
        // row-major block the reference takes.
        for (int i = 0; i < 16; ++i) x[i] = src.at(i % 4, i / 4);
        ref::forward4x4(x, y);
        // A fresh output span per block means a guard failure belongs to the block just
        // transformed.
        GuardedSpan<int16_t> d(16, p);
        ASSERT_EQ(qxviTransformPrediction_H264_8u16s_C1(src.origin(), step, d.data()), qxvStatusOk);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], y[i]) << "step " << step << " index " << i;
        if (t == 0) {  // a flat 255 gives 4080 at the DC alone
          EXPECT_EQ(d[0], 4080);
          for (int i = 1; i < 16; ++i) EXPECT_EQ(d[i], 0);
        }
        ASSERT_TRUE(d.intact());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Round trips

// Largest relative gain error of the quantise-dequantise pair of an 8x8
// scale row: coefficient k should come back scaled by 64^3 / (n_u n_v) with
// n the squared norms of the basis rows (512, 578, 320, 578, ...), and comes
// back scaled by quantScale * levelScale / 2^18.
double gainError(const std::vector<int16_t>& ls, const std::vector<int16_t>& qs) {
  // The rows alternate between three norms because the basis has three kinds of row. For the
  // first, eight entries of 8 give 8 * 64 = 512.
  static const double n[8] = {512, 578, 320, 578, 512, 578, 320, 578};
  double worst = 0;
  for (int k = 0; k < 64; ++k) {
    // For k = 0 the ideal is 262144 / (512 * 512) = 1. With a flat list at QP % 6 = 0 the scales
    // there are 819 and 320, whose product 262080 gives a gain of 0.99976, an error of about
    // 0.00024. The loss comes from the floor in 13107 / 16.
    const double ideal = 262144.0 / (n[k / 8] * n[k % 8]);
    worst = std::max(worst, std::fabs(double(qs[k]) * ls[k] / 262144.0 / ideal - 1.0));
  }
  return worst;
}

TEST(Transform8x8RoundTrip, ForwardQuantiseDequantiseInverseStaysWithinTheError) {
  // Residuals of 8- and 14-bit samples through the library's 8x8 forward
  // transform, quantiser (scale rows from a scaling list), dequantiser and
  // inverse. In orthonormal units each of the 64 coefficients is off by at
  // most (1 - f) steps (f = 1/3 intra, 1/6 inter), a step scaled by its
  // weight / 16; so a sample is off by at most 8 * (1 - f) * Qstep * w / 16,
  // plus the gain error of the rounded multipliers times |x| (at most 8 *
  // max |x| in norm) and the rounding of the integer transforms. Deep
  // residuals make levels beyond 16 bits at low QP, which the 32-bit
  // dequantiser scales exactly.
  QXV_SEEDED_RNG(rng);
  const auto scan = ref::zigzagRanks(8);
  for (int depth : {8, 14}) {
    // Each extra bit of depth adds 6 to the QP range, so 14 bits end at 87. The deep range is
    // walked in steps of 3, which visits remainders 0 and 3 only; the 8-bit range visits all six.
    const int maxQp = 51 + 6 * (depth - 8);
    const int64_t maxSample = (int64_t(1) << depth) - 1;
    for (int qp = 0; qp <= maxQp; qp += (depth == 8 ? 1 : 3))
      for (int weighted = 0; weighted < 2; ++weighted)
        for (int intra = 0; intra < 2; ++intra) {
          std::vector<uint8_t> list(64, 16);
          // Weights from 6 to 40 run from 0.375 to 2.5 times the flat 16, making the quantiser
          // finer for some coefficients and coarser for others.
          if (weighted) list = randomBlock<uint8_t>(rng, 6, 40);
          std::vector<int16_t> ls(64), qs(64);
          ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls.data(), qs.data(), qp % 6), 0);
          // The 32-bit quantiser takes unsigned multipliers. The generated ones are positive, so
          // the copy changes their type but not their values.
          const std::vector<uint16_t> qu(qs.begin(), qs.end());
          // The error of one coefficient spreads over all 64 samples, so the largest weight has to
          // stand for the whole block in the bound.
          const int maxWeight = *std::max_element(list.begin(), list.end());
          // At QP 0 the step is 0.625, so a flat intra list allows 8 * 2/3 * 0.625 = 3.33 from
          // quantising, plus the gain term and 3 for the integer rounding. The gain term scales
          // with maxSample and therefore weighs more at 14 bits.
          const double bound = 8.0 * (intra ? 2.0 / 3.0 : 5.0 / 6.0) * ref::qstep(qp) * maxWeight / 16.0 +
                               8.0 * gainError(ls, qs) * double(maxSample) + 3.0;
          double worst = 0;
          for (int t = 0; t < 40; ++t) {
            const auto pred = randomBlock<uint16_t>(rng, 0, maxSample);
            std::vector<int16_t> x(64);
            // Subtracting the prediction from a valid source sample means pred + x is that source
            // again, and the residual stays within 16383 in size, which fits 16 bits.
            for (int k = 0; k < 64; ++k) x[k] = static_cast<int16_t>(rng.range(0, maxSample) - pred[k]);
            std::vector<int32_t> c(64), lv(64);
            int32_t n, l;
            // The stages hand data on in order: c holds coefficients, then lv holds levels, then
            // dequantised coefficients, and finally the residual. QP % 6 is already in the scale
            // rows, so the quantiser and dequantiser receive only QP / 6.
            ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s32s_C1(x.data(), c.data()), 0);
            ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c.data(), lv.data(), qp / 6, intra, scan.data(), qu.data(), &n, &l),
                      0);
            // Works in place, so the levels are gone after this call; anything that inspects them
            // has to come before it.
            ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(lv.data(), qp / 6, ls.data()), 0);
            std::vector<uint16_t> out(64);
            ASSERT_EQ(qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(pred.data(), 16, lv.data(), out.data(), 16,
                                                                     depth),
                      0);
            // Clipping to the sample range only brings samples closer.
            for (int k = 0; k < 64; ++k)
              worst = std::max(worst, std::fabs(double(out[k]) - double(pred[k] + x[k])));
          }
          // Judged after 40 blocks, so the message names the configuration rather than the block
          // that caused the worst error.
          ASSERT_LE(worst, bound) << "depth " << depth << " QP " << qp << (weighted ? " weighted" : " flat")
                                  << (intra ? " intra" : " inter");
        }
  }
}

// The same round trip through the 16-bit functions, with 8-bit samples and a flat list only. Here
// the quantiser takes the signed multipliers as generated.
TEST(Transform8x8RoundTrip, SixteenBitPathStaysWithinTheError) {
  QXV_SEEDED_RNG(rng);
  const auto scan = ref::zigzagRanks(8);
  const std::vector<uint8_t> flat(64, 16);
  for (int qp = 0; qp <= 51; ++qp)
    for (int intra = 0; intra < 2; ++intra) {
      std::vector<int16_t> ls(64), qs(64);
      ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(flat.data(), 8, ls.data(), qs.data(), qp % 6), 0);
      // There is no separate gain term here, so the constant 3 has to absorb the multiplier error
      // as well as the rounding. At QP 0 the bound is 3.33 + 3 = 6.33 for intra.
      const double bound = 8.0 * (intra ? 2.0 / 3.0 : 5.0 / 6.0) * ref::qstep(qp) + 3.0;
      double worst = 0;
      for (int t = 0; t < 40; ++t) {
        const auto pred = randomBlock<uint8_t>(rng, 0, 255);
        // Residuals of +-255 at most keep the 16-bit forward exact for
        // smooth blocks; use +-120 so that any block does.
        std::vector<int16_t> x(64);
        for (int k = 0; k < 64; ++k)
          x[k] = static_cast<int16_t>(std::clamp<int64_t>(pred[k] + rng.range(-120, 120), 0, 255) - pred[k]);
        std::vector<int16_t> c(64), lv(64);
        int32_t n, l;
        ASSERT_EQ(qxviTransformFwdLuma8x8_H264_16s_C1(x.data(), c.data()), 0);
        ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), lv.data(), qp / 6, intra, scan.data(), qs.data(), &n, &l), 0);
        // From here lv holds coefficients for the inverse instead of levels.
        ASSERT_EQ(qxviQuantLuma8x8Inv_H264_16s_C1I(lv.data(), qp / 6, ls.data()), 0);
        std::vector<uint8_t> out(64);
        ASSERT_EQ(qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(pred.data(), 8, lv.data(), out.data(), 8), 0);
        for (int k = 0; k < 64; ++k) worst = std::max(worst, std::fabs(double(out[k]) - double(pred[k] + x[k])));
      }
      ASSERT_LE(worst, bound) << "QP " << qp << (intra ? " intra" : " inter");
    }
}

// ---------------------------------------------------------------------------
// Argument checks

struct CheckCase {
  const char* what;
  // The call is deferred, so it runs inside the checking loop and a stray write can be pinned to
  // its case.
  std::function<qxvStatus()> call;
};

TEST(Transform8x8Checks, NullPointersFailBeforeAnythingIsWritten) {
  // Outputs get a recognisable fill and inputs small valid values. Both are compared later,
  // because some of these functions also write to a source block: the 32-bit inverse leaves its
  // residual in c32.
  std::vector<int16_t> s16(64, 3), d16(64, 0x5A5A);
  std::vector<int32_t> d32(64, 0x5A5A5A5A), c32(64, 3);
  std::vector<uint8_t> p8(64, 9), o8(64, 0xA5);
  std::vector<uint16_t> p16(64, 9), o16(64, 0xA5A5);
  // Each case nulls one pointer and keeps the other arguments valid, so the status can only come
  // from that pointer. The lambdas refer to the vectors above by reference and must not outlive
  // them.
  const std::vector<CheckCase> cases = {
      {"F1632 src", [&] { return qxviTransformFwdLuma8x8_H264_16s32s_C1(nullptr, d32.data()); }},
      {"F1632 dst", [&] { return qxviTransformFwdLuma8x8_H264_16s32s_C1(s16.data(), nullptr); }},
      {"F16 src", [&] { return qxviTransformFwdLuma8x8_H264_16s_C1(nullptr, d16.data()); }},
      {"F16 dst", [&] { return qxviTransformFwdLuma8x8_H264_16s_C1(s16.data(), nullptr); }},
      {"F16I", [&] { return qxviTransformLuma8x8Fwd_H264_16s_C1I(nullptr); }},
      {"I8 pred", [&] { return qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(nullptr, 8, s16.data(), o8.data(), 8); }},
      {"I8 src", [&] { return qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(p8.data(), 8, nullptr, o8.data(), 8); }},
      {"I8 dst", [&] { return qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(p8.data(), 8, s16.data(), nullptr, 8); }},
      {"I16 pred", [&] { return qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(nullptr, 16, c32.data(), o16.data(), 16, 10); }},
      {"I16 src", [&] { return qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(p16.data(), 16, nullptr, o16.data(), 16, 10); }},
      {"I16 dst", [&] { return qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(p16.data(), 16, c32.data(), nullptr, 16, 10); }},
      {"P src", [&] { return qxviTransformPrediction_H264_8u16s_C1(nullptr, 4, d16.data()); }},
      {"P dst", [&] { return qxviTransformPrediction_H264_8u16s_C1(p8.data(), 4, nullptr); }},
  };
  // The copies are taken before the first deferred call runs, so they hold the untouched contents.
  const auto d16b = d16, s16b = s16;
  const auto d32b = d32, c32b = c32;
  const auto o8b = o8;
  const auto o16b = o16;
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), qxvStatusMissingPointer) << c.what;
    EXPECT_EQ(d16, d16b) << c.what;
    EXPECT_EQ(s16, s16b) << c.what;
    EXPECT_EQ(d32, d32b) << c.what;
    EXPECT_EQ(c32, c32b) << c.what;
    EXPECT_EQ(o8, o8b) << c.what;
    EXPECT_EQ(o16, o16b) << c.what;
  }
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins, in guarded buffers

// Coefficient blocks are packed: one step set covers them.
TwinOptions packedBlocks() {
  TwinOptions o;
  o.skipStepSets = 30;
  return o;
}

TEST(Transform8x8Kernels, ForwardKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // EXPECT rather than ASSERT lets the remaining kernels be swept even when one of them disagrees
  // with its twin.
  EXPECT_TRUE(SweepTwins(
      "TransformFwdLuma8x8_16s", {twinIn<int16_t>(64).packed(), twinOut<int16_t>(64).packed()},
      [](const TwinCall& c) { ownqxviTransformFwdLuma8x8_H264_16s_scalar(c.p<int16_t>(0), c.p<int16_t>(1)); },
      [](const TwinCall& c) { ownqxviTransformFwdLuma8x8_H264_16s(c.p<int16_t>(0), c.p<int16_t>(1)); }, rng,
      packedBlocks()));
  // A single in-out buffer plays both roles, so the twins start from equal contents and are
  // compared on what they leave there.
  EXPECT_TRUE(SweepTwins(
      "TransformLuma8x8Fwd_16s in place", {twinInOut<int16_t>(64).packed()},
      [](const TwinCall& c) { ownqxviTransformLuma8x8Fwd_H264_16s_I_scalar(c.p<int16_t>(0)); },
      [](const TwinCall& c) { ownqxviTransformLuma8x8Fwd_H264_16s_I(c.p<int16_t>(0)); }, rng, packedBlocks()));
  // This kernel needs scratch space from its caller: 64 32-bit values, aligned to 16 bytes. It is
  // created anew and uninitialised for each call, so a kernel must write it before reading it. It
  // is not one of the swept buffers, so twins may leave different contents in it.
  auto run32 = [](ownFwdLuma8x8_16s32sKernel* k) {
    return [k](const TwinCall& c) {
      alignas(16) int32_t work[64];
      k(c.p<int16_t>(0), c.p<int32_t>(1), work);
    };
  };
  EXPECT_TRUE(SweepTwins("TransformFwdLuma8x8_16s32s", {twinIn<int16_t>(64).packed(), twinOut<int32_t>(64).packed()},
                         run32(ownqxviTransformFwdLuma8x8_H264_16s32s_scalar),
                         run32(ownqxviTransformFwdLuma8x8_H264_16s32s), rng, packedBlocks()));
}

TEST(Transform8x8Kernels, EightBitInverseMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // In place, the destination and its step are taken from buffer 0. Those sweeps pass only two
  // buffers, so index 2 must not be used there.
  auto run = [](ownInvAddPredLuma8x8_16s8uKernel* k, bool inPlace) {
    return [k, inPlace](const TwinCall& c) {
      uint8_t* dst = inPlace ? c.p<uint8_t>(0) : c.p<uint8_t>(2);
      k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), dst, inPlace ? c.s(0) : c.s(2));
    };
  };
  // Coefficients of any size, and as a decoder sees them (mostly small).
  for (const int64_t small : {0, 3000}) {
    // (prediction, coefficients, destination).
    EXPECT_TRUE(SweepTwins("TransformLuma8x8InvAddPred_16s8u",
                           {twinIn<uint8_t>(8, 8), twinIn<int16_t>(64).packed().mixed(small), twinOut<uint8_t>(8, 8)},
                           run(ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar, false),
                           run(ownqxviTransformLuma8x8InvAddPred_H264_16s8u, false), rng));
    // In place: the prediction plane is the destination.
    EXPECT_TRUE(SweepTwins("TransformLuma8x8InvAddPred_16s8u in place",
                           {twinInOut<uint8_t>(8, 8), twinIn<int16_t>(64).packed().mixed(small)},
                           run(ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar, true),
                           run(ownqxviTransformLuma8x8InvAddPred_H264_16s8u, true), rng));
  }
}

TEST(Transform8x8Kernels, ThirtyTwoBitInverseMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // Depths 0 and 31 lie just outside the 1 to 30 range used to form the clip bound, so both twins
  // are also run with a depth that has to be limited first.
  for (int depth : {8, 10, 14, 0, 31})
    for (const int64_t small : {0, 1 << 24}) {
      auto run = [depth](ownInvAddPredLuma8x8_32s16uKernel* k) {
        return [k, depth](const TwinCall& c) {
          alignas(16) int32_t work[kInv8x8WorkSize];
          // The kernel has no depth parameter; the depth reaches it only through this work area,
          // which therefore has to be filled before the call. Filling it anew each time also keeps
          // one twin's leftovers from reaching the other.
          ownFillInv8x8Work(work, depth);
          k(c.p<uint16_t>(0), c.s(0), c.p<int32_t>(1), c.p<uint16_t>(2), c.s(2), work);
        };
      };
      // (prediction, coefficients in and residual out, destination).
      EXPECT_TRUE(
          SweepTwins("TransformInvAddPredLuma8x8_32s16u depth " + std::to_string(depth),
                     {twinIn<uint16_t>(8, 8), twinInOut<int32_t>(64).packed().mixed(small), twinOut<uint16_t>(8, 8)},
                     run(ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar),
                     run(ownqxviTransformInvAddPredLuma8x8_H264_32s16u), rng, {Coverage::Quick}));
    }
}

}  // namespace
