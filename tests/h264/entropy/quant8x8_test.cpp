// H.264 8x8 quantisation and dequantisation.
#include "h264/entropy/quant8x8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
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
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
using qxvtest::SameSamples;
using ref::CheckCase;
using ref::guardedCopy;
using ref::sat16;
using ref::widen;
using ref::wrap16;
using ref::wrap32;

// Indexed by raster position k, this gives the position's rank in the scan, not the list of
// positions in scan order. The quantisers compare these ranks to report the last non-zero level,
// so a lone level at k must report kScan[k].
const std::vector<int16_t> kScan = ref::zigzagRanks(8);

template <class T>
std::vector<T> randomBlock(Rng& rng, int64_t lo, int64_t hi) {
  return ref::randomBlock<T>(rng, lo, hi, 64);
}

template <class T>
std::vector<T> mixedBlock(Rng& rng, int64_t big) {
  return ref::mixedBlock<T>(rng, 64, 20, big);
}

// The scale rows of a random scaling list for QP % 6 = m, from the standard.
void scaleRows(Rng& rng, int m, std::vector<int16_t>& levelScale, std::vector<int16_t>& quantScale) {
  // One weight w serves both rows at each position: it scales the level scale up and divides the
  // quantiser multiplier down, so it largely cancels over a round trip. Half the weights are the
  // flat 16, which turns 13107 into 819. With w = 1 the largest multiplier is 20972, so the
  // int16_t cast loses nothing, and with w = 255 the smallest is 6428 / 255 = 25, so none becomes
  // zero.
  levelScale.resize(64);
  quantScale.resize(64);
  static const int kMF8[6][6] = {
      {13107, 11428, 20972, 12222, 16777, 15481}, {11916, 10826, 19174, 11058, 14980, 14290},
      {10082, 8943, 15978, 9675, 12710, 11985},   {9362, 8228, 14913, 8931, 11984, 11259},
      {8192, 7346, 13159, 7740, 10486, 9777},     {7282, 6428, 11570, 6830, 9118, 8640},
  };
  for (int k = 0; k < 64; ++k) {
    const int w = rng.coin() ? 16 : static_cast<int>(rng.range(1, 255));
    levelScale[k] = static_cast<int16_t>(ref::levelScale8x8(m, k, w));
    quantScale[k] = static_cast<int16_t>(kMF8[m][ref::class8x8(k / 8, k % 8)] / w);
  }
}

// ---------------------------------------------------------------------------
// Quantisers

TEST(Quant8x8, SixteenBitMatchesTheFormula) {
  // Builds every expected level in 64-bit arithmetic and compares levels, count and last position.
  // The loop runs over q 0 to 8, the whole range the 16-bit quantiser accepts.
  QXV_SEEDED_RNG(rng);
  std::vector<int16_t> ls, qs;
  for (int q = 0; q <= 8; ++q)
    for (int t = 0; t < 200; ++t) {
      const bool intra = t % 2;
      scaleRows(rng, static_cast<int>(rng.range(0, 5)), ls, qs);
      // The periods 2, 5 and 3 of the choices on t share no factor, so each mix of intra flag,
      // multiplier source and coefficient source comes up within 30 rounds. These arbitrary
      // multipliers reach 32767, beyond the table's 20972, to drive more levels into saturation.
      if (t % 5 == 0) qs = randomBlock<int16_t>(rng, 0, 32767);
      const auto c = t % 3 ? mixedBlock<int16_t>(rng, 32768) : randomBlock<int16_t>(rng, -32768, 32767);
      std::vector<int64_t> e(64);
      for (int k = 0; k < 64; ++k) {
        // The magnitude is limited to 32767 first, the level saturated, then
        // the sign restored.
        const int64_t a = std::min<int64_t>(std::llabs(c[k]), 32767);
        // With a and the multiplier both 32767 at q 0, the shifted product is 262128, which
        // saturates to 32767.
        const int64_t level = sat16(ref::quantise8x8(a, qs[k], q, intra));
        // Since level is already at most 32767, its negation is at least -32767; a negative
        // coefficient never yields -32768.
        e[k] = c[k] < 0 ? sat16(-level) : level;
      }
      int count, last;
      // The expected count and last position come from the expected levels, not from the
      // coefficients, because small coefficients can quantise to zero.
      ref::countLast(e.data(), kScan.data(), 64, count, last);
      std::vector<int16_t> d(64);
      // 99 is no possible result, as a count has magnitude 64 at most and a rank is at most 63. An
      // output that the call leaves unwritten therefore fails the checks below.
      int32_t n = 99, l = 99;
      ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), q, intra, kScan.data(), qs.data(), &n, &l), 0);
      for (int k = 0; k < 64; ++k) ASSERT_EQ(d[k], e[k]) << "q " << q << " index " << k;
      // The sign of the count carries a flag: it is negative when the DC level is non-zero. A DC
      // level plus two others gives -3, while three levels without DC give 3.
      ASSERT_EQ(n, e[0] ? -count : count);
      ASSERT_EQ(l, last);
    }
}

TEST(Quant8x8, ThirtyTwoBitMatchesTheFormula) {
  QXV_SEEDED_RNG(rng);
  // The 32-bit quantiser accepts q up to 14, against 8 for the 16-bit one, and takes unsigned
  // multipliers over the full 0 to 65535.
  for (int q = 0; q <= 14; ++q)
    for (int t = 0; t < 200; ++t) {
      const bool intra = t % 2;
      const auto s = randomBlock<uint16_t>(rng, 0, 65535);
      // |c| * s below 2^43: every level fits a signed 32-bit value.
      const auto c = t % 3 ? mixedBlock<int32_t>(rng, (1 << 27) - 1) : randomBlock<int32_t>(rng, -(1 << 27), 1 << 27);
      std::vector<int64_t> e(64);
      // No saturation is modelled here, so the inputs must keep levels in range. The extreme case,
      // 2^27 * 65535 >> 12 = 2147450880, is still below 2^31 - 1.
      for (int k = 0; k < 64; ++k) e[k] = ref::quantise8x8(c[k], s[k], q, intra);
      int count, last;
      ref::countLast(e.data(), kScan.data(), 64, count, last);
      std::vector<int32_t> d(64);
      int32_t n = 99, l = 99;
      ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c.data(), d.data(), q, intra, kScan.data(), s.data(), &n, &l), 0);
      for (int k = 0; k < 64; ++k) ASSERT_EQ(d[k], e[k]) << "q " << q << " index " << k;
      ASSERT_EQ(n, e[0] ? -count : count);
      ASSERT_EQ(l, last);
    }
  // |-2^31| = 2^31 exactly: with s = 1 and q = 0 the level is -(2^31 + 1364) >> 12.
  std::vector<int32_t> c(64, 0), d(64);
  std::vector<uint16_t> s(64, 1);
  // The magnitude of this value does not fit a signed 32-bit integer, so the quantiser has to
  // treat it as unsigned or wider.
  c[3] = INT32_MIN;
  int32_t n, l;
  ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c.data(), d.data(), 0, 1, kScan.data(), s.data(), &n, &l), 0);
  // 2^31 >> 12 is 2^19 = 524288, and the added 1364 is below 4096, so it does not carry into the
  // result.
  EXPECT_EQ(d[3], -(1 << 19));
}

// Checks the two widths against each other without the reference formula. Inputs are limited so
// that the 16-bit quantiser does not saturate; otherwise the two would rightly differ.
TEST(Quant8x8, SixteenBitEqualsThirtyTwoBitInRange) {
  QXV_SEEDED_RNG(rng);
  std::vector<int16_t> ls, qs;
  for (int q = 0; q <= 8; ++q)
    for (int t = 0; t < 100; ++t) {
      const bool intra = t % 2;
      scaleRows(rng, static_cast<int>(rng.range(0, 5)), ls, qs);
      // Levels within 16 bits: |c| * s / 2^12 <= 6000 * 20972 / 4096 < 32767.
      const auto c16 = randomBlock<int16_t>(rng, -6000, 6000);
      const std::vector<int32_t> c32(c16.begin(), c16.end());
      // The multipliers from scaleRows lie between 25 and 20972, so the move to unsigned keeps
      // their values.
      const std::vector<uint16_t> qu(qs.begin(), qs.end());
      std::vector<int16_t> d16(64);
      std::vector<int32_t> d32(64);
      int32_t n16, l16, n32, l32;
      ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c16.data(), d16.data(), q, intra, kScan.data(), qs.data(), &n16, &l16), 0);
      ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c32.data(), d32.data(), q, intra, kScan.data(), qu.data(), &n32, &l32), 0);
      for (int k = 0; k < 64; ++k) ASSERT_EQ(d16[k], d32[k]) << "quantise, q " << q << " index " << k;
      ASSERT_EQ(n16, n32);
      ASSERT_EQ(l16, l32);
      // Dequantisation agrees where the 16-bit result neither saturates nor wraps.
      std::vector<int16_t> e16 = d16;
      std::vector<int32_t> e32 = d32;
      ASSERT_EQ(qxviQuantLuma8x8Inv_H264_16s_C1I(e16.data(), q, ls.data()), 0);
      ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(e32.data(), q, ls.data()), 0);
      // Level and scale can still multiply to more than 16 bits hold, and there the narrow form
      // saturates or wraps by design. Such positions are skipped one by one instead of dropping
      // the whole block.
      for (int k = 0; k < 64; ++k)
        if (e32[k] >= -32768 && e32[k] <= 32767) {
          ASSERT_EQ(e16[k], e32[k]) << "dequantise, q " << q << " index " << k;
        }
    }
}

TEST(Quant8x8, CountsAndLastPositionAreTakenAfterTheStores) {
  // With multiplier 819 at q 0, a coefficient of 100 gives (81900 + 1364) >> 12 = 20, so each
  // non-zero input below surely yields a non-zero level.
  std::vector<int16_t> qs(64, 819);
  std::vector<int16_t> c(64, 0), d(64);
  int32_t n, l;
  // All zero.
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), 0, 1, kScan.data(), qs.data(), &n, &l), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(l, 0);
  // Only the DC: -1 and last position 0, which the count tells from an empty block.
  c[0] = 100;
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), 0, 1, kScan.data(), qs.data(), &n, &l), 0);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(l, 0);
  // One level at position k > 0.
  for (int k = 1; k < 64; ++k) {
    std::vector<int16_t> x(64, 0);
    // The level is negative yet the expected count is +1: the sign of the count depends on the DC
    // position alone, not on the sign of any level.
    x[k] = -100;
    ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(x.data(), d.data(), 0, 1, kScan.data(), qs.data(), &n, &l), 0);
    EXPECT_EQ(n, 1) << k;
    EXPECT_EQ(l, kScan[k]) << k;
  }
  // In place (pSrc = pDst) gives the out-of-place result.
  QXV_SEEDED_RNG(rng);
  // In-place use breaks if a quantiser stores a level before it has read the coefficient at that
  // place, or goes back to the source for the count after storing. Comparing count and last
  // position as well as the levels covers both.
  for (int t = 0; t < 50; ++t) {
    const auto x16 = mixedBlock<int16_t>(rng, 32767);
    std::vector<int16_t> o16(64), i16 = x16;
    int32_t n1, l1, n2, l2;
    qxviQuantLuma8x8_H264_16s_C1(x16.data(), o16.data(), 3, t % 2, kScan.data(), qs.data(), &n1, &l1);
    qxviQuantLuma8x8_H264_16s_C1(i16.data(), i16.data(), 3, t % 2, kScan.data(), qs.data(), &n2, &l2);
    ASSERT_EQ(o16, i16);
    ASSERT_EQ(n1, n2);
    ASSERT_EQ(l1, l2);
    // The same coefficients and multipliers are widened, so the 32-bit form goes through the
    // identical in-place check.
    const std::vector<int32_t> x32(x16.begin(), x16.end());
    const std::vector<uint16_t> qu(qs.begin(), qs.end());
    std::vector<int32_t> o32(64), i32 = x32;
    qxviQuantLuma8x8_H264_32s_C1(x32.data(), o32.data(), 3, t % 2, kScan.data(), qu.data(), &n1, &l1);
    qxviQuantLuma8x8_H264_32s_C1(i32.data(), i32.data(), 3, t % 2, kScan.data(), qu.data(), &n2, &l2);
    ASSERT_EQ(o32, i32);
    ASSERT_EQ(n1, n2);
    ASSERT_EQ(l1, l2);
  }
}

TEST(Quant8x8, WorkedExamples) {
  std::vector<int16_t> qs(64, 819), c(64, 0), d(64);
  std::vector<uint16_t> qu(64, 819);
  std::vector<int32_t> c32(64, 0), d32(64);
  int32_t n, l;
  // q 0, s 819: c = 4 gives 1 intra (3276 + 1364 >> 12) and 0 inter.
  c[9] = 4;
  c32[9] = 4;
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), 0, 1, kScan.data(), qs.data(), &n, &l), 0);
  // The level becomes 1 only through the intra rounding offset: 3276 + 1364 = 4640 reaches 4096,
  // while 3276 alone does not.
  EXPECT_EQ(d[9], 1);
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), 0, 0, kScan.data(), qs.data(), &n, &l), 0);
  // The inter offset is smaller; to give 0 it must stay below 820, the gap between 3276 and 4096.
  EXPECT_EQ(d[9], 0);
  ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c32.data(), d32.data(), 0, 1, kScan.data(), qu.data(), &n, &l), 0);
  EXPECT_EQ(d32[9], 1);
  c[9] = -4;
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(c.data(), d.data(), 0, 1, kScan.data(), qs.data(), &n, &l), 0);
  // Rounding works on the magnitude and the sign is put back afterwards, so -4 mirrors the result
  // for 4.
  EXPECT_EQ(d[9], -1);
  // The 16-bit quantiser reads -32768 as -32767.
  std::vector<int16_t> big(64, 0), bigger(64, 0), d2(64);
  std::vector<int16_t> s2(64, 32767);
  big[0] = -32768;
  bigger[0] = -32767;
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(big.data(), d.data(), 0, 1, kScan.data(), s2.data(), &n, &l), 0);
  ASSERT_EQ(qxviQuantLuma8x8_H264_16s_C1(bigger.data(), d2.data(), 0, 1, kScan.data(), s2.data(), &n, &l), 0);
  EXPECT_EQ(d[0], d2[0]);
  // The shift binds tighter than the comparison. The shifted value is 262128, above 32767, so the
  // expected level is -32767.
  EXPECT_EQ(d[0], -((32767LL * 32767 + 1364) >> 12 > 32767 ? 32767 : (32767LL * 32767 + 1364) >> 12));
}

// ---------------------------------------------------------------------------
// Dequantisers against 8.5.13.1

TEST(Dequant8x8, BothWidthsFollowTheStandardScaling) {
  QXV_SEEDED_RNG(rng);
  std::vector<int16_t> ls, qs;
  // QP 87 is q 14 with m 3, which takes the loop through every q the 32-bit dequantiser accepts.
  for (int qp = 0; qp <= 87; ++qp) {
    const int q = qp / 6, m = qp % 6;
    for (int t = 0; t < 40; ++t) {
      scaleRows(rng, m, ls, qs);
      // Arbitrary scales, negative ones included, go beyond what a scaling list can produce. They
      // coincide with the rounds that draw levels from the whole 32-bit range.
      if (t % 4 == 0) ls = randomBlock<int16_t>(rng, -32768, 32767);
      // 32-bit: levels of every size; the product is exact, the low 32 bits kept.
      // Blocks within 16 bits, and such blocks with one level just beyond.
      std::vector<int32_t> c32;
      if (t % 4 < 2)
        c32 = t % 2 ? mixedBlock<int32_t>(rng, INT32_MAX) : randomBlock<int32_t>(rng, INT32_MIN, INT32_MAX);
      else
        c32 = randomBlock<int32_t>(rng, -32768, 32767);
      // The 32-bit kernel has a short path for blocks that lie within 16 bits. One level just
      // outside, at a random position, must be enough to keep the block off that path: 32768 when
      // t % 8 is 3, -32769 when it is 7.
      if (t % 4 == 3) c32[rng.range(0, 63)] = t % 8 == 3 ? 32768 : -32769;
      std::vector<int32_t> d32 = c32;
      ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(d32.data(), q, ls.data()), 0);
      for (int k = 0; k < 64; ++k)
        ASSERT_EQ(d32[k], wrap32(ref::dequant8x8(c32[k], ls[k], qp))) << "QP " << qp << " index " << k;
      // The 16-bit form accepts q only up to 8, so the rest of the round is for QP 53 and below.
      if (q > 8) continue;
      // 16-bit: saturated below q 6, wrapped from q 6 on.
      const auto c16 = randomBlock<int16_t>(rng, -32768, 32767);
      std::vector<int16_t> d16 = c16;
      ASSERT_EQ(qxviQuantLuma8x8Inv_H264_16s_C1I(d16.data(), q, ls.data()), 0);
      for (int k = 0; k < 64; ++k) {
        const int64_t e = ref::dequant8x8(c16[k], ls[k], qp);
        // Below q 6 the scaling ends in a rounding right shift and the result is clamped; from q 6
        // on it shifts left or not at all and keeps the low 16 bits. The reference returns the
        // exact value, and this choice applies the 16-bit rule.
        ASSERT_EQ(d16[k], q < 6 ? sat16(e) : wrap16(e)) << "QP " << qp << " index " << k;
      }
    }
  }
}

TEST(Dequant8x8, WorkedExamples) {
  struct Case {
    int q;
    int32_t c;
    int16_t s;
    int64_t e32;  // 32-bit result
    int64_t e16;  // 16-bit result (for c within 16 bits)
  };
  // Below q 6 the result is (c * s + 2^(5 - q)) >> (6 - q), with an arithmetic shift. So 352 gives
  // 384 >> 6 = 6, but -352 gives -320 >> 6 = -5. At q 8 the product is shifted left by 2: 40000
  // becomes 160000, whose low 16 bits read 28928.
  const Case cases[] = {
      {0, 1, 320, 5, 5},
      {0, -1, 320, -5, -5},
      {0, 1, 352, 6, 6},  // halves round upwards
      {0, -1, 352, -5, -5},
      {8, 100, 400, 100 * 400 * 4, wrap16(100 * 400 * 4)},
      {5, 32767, 2, 32767, 32767},
      {5, 32767, 3, 49151, 32767},  // the 16-bit form saturates
      {5, 32767, 64, 32767LL * 32, 32767},
  };
  for (const auto& c : cases) {
    // All positions get the same scale, so the expected result does not depend on the index 10
    // used for the single level.
    std::vector<int16_t> ls(64, c.s);
    std::vector<int32_t> b32(64, 0);
    std::vector<int16_t> b16(64, 0);
    b32[10] = c.c;
    b16[10] = static_cast<int16_t>(c.c);
    ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(b32.data(), c.q, ls.data()), 0);
    ASSERT_EQ(qxviQuantLuma8x8Inv_H264_16s_C1I(b16.data(), c.q, ls.data()), 0);
    EXPECT_EQ(b32[10], c.e32) << "q " << c.q << " c " << c.c << " s " << c.s;
    EXPECT_EQ(b16[10], c.e16) << "q " << c.q << " c " << c.c << " s " << c.s;
  }
}

TEST(Dequant8x8, ThirtyTwoBitScalesLevelsBeyond16BitsExactly) {
  // Levels are scaled at their full 32-bit value, never clamped to 16 bits
  // first: a coefficient of 40000 with s 16 at q 6 gives 640000 (not
  // 32767 * 16).
  std::vector<int16_t> ls(64, 16);
  std::vector<int32_t> b(64, 0);
  b[0] = 40000;
  b[1] = -40000;
  b[2] = 32767;
  b[3] = INT32_MIN;
  // At q 6 there is no shift in either direction, so each result is simply level times scale.
  ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(b.data(), 6, ls.data()), 0);
  EXPECT_EQ(b[0], 640000);
  EXPECT_EQ(b[1], -640000);
  EXPECT_EQ(b[2], 32767 * 16);  // unchanged within 16 bits
  EXPECT_EQ(b[3], 0);           // -2^31 * 16 keeps its low 32 bits

  // Levels that the 32-bit quantiser makes for deep samples (often above
  // 32767) dequantise back to c * s * LS / 2^18, off by at most the level's
  // rounding (below one level, LS / 64 after scaling) plus the final one.
  QXV_SEEDED_RNG(rng);
  // Counts levels that really exceed 16 bits, so that the final check can show the random inputs
  // reached the case this test is about.
  int beyond16 = 0;
  for (int t = 0; t < 200; ++t) {
    std::vector<int16_t> lsRow, qsRow;
    scaleRows(rng, static_cast<int>(rng.range(0, 5)), lsRow, qsRow);
    const std::vector<uint16_t> qu(qsRow.begin(), qsRow.end());
    const auto c = randomBlock<int32_t>(rng, -(1 << 22), 1 << 22);  // transformed 14-bit residuals
    std::vector<int32_t> lv(64);
    int32_t n, l;
    ASSERT_EQ(qxviQuantLuma8x8_H264_32s_C1(c.data(), lv.data(), 0, 1, kScan.data(), qu.data(), &n, &l), 0);
    std::vector<int32_t> d = lv;
    ASSERT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(d.data(), 0, lsRow.data()), 0);
    for (int k = 0; k < 64; ++k) {
      beyond16 += std::llabs(lv[k]) > 32767;
      // 262144 is 2^18: 12 bits of shift from the quantiser at q 0 and 6 from the dequantiser at q
      // 0. The conversion to double comes first because c * qs alone can exceed 32 bits.
      const double exact = double(c[k]) * qsRow[k] * lsRow[k] / 262144.0;
      // With a level scale of 320 the tolerance is 5 + 1 = 6: up to one level lost in quantising,
      // worth 320 / 64, and a margin for the final rounding.
      ASSERT_NEAR(d[k], exact, lsRow[k] / 64.0 + 1.0) << "index " << k << " level " << lv[k];
    }
  }
  // There are 200 * 64 = 12800 levels in total, so this asks for more than about one in thirteen
  // to lie beyond 16 bits.
  EXPECT_GT(beyond16, 1000);
}

// ---------------------------------------------------------------------------
// Argument checks

TEST(Quant8x8Checks, StatusCodesAndOrder) {
  std::vector<int16_t> s16(64, 1000), d16(64, 0x5A5A), sc = kScan, q16(64, 819), ls(64, 320), b16(64, 77);
  std::vector<int32_t> s32(64, 1000), d32(64, 0x5A5A5A5A), b32(64, 77);
  std::vector<uint16_t> qu(64, 819);
  // The outputs start with recognisable patterns, so a rejected call that wrote to any of them
  // would show up in the loop below.
  int32_t n = 0xDEAD, l = 0xDEAD;
  const qxvStatus M = qxvStatusMissingPointer, Q = qxvStatusBadQuantiser;
  // Each missing-pointer case also passes q = 99, which is invalid too. Expecting the pointer
  // status therefore fixes the order: pointers are checked before the quantiser. The quantiser
  // cases use valid pointers and the values just outside each range, -1 with 9 or 15.
  const std::vector<CheckCase> cases = {
      {"Q16 src", [&] { return qxviQuantLuma8x8_H264_16s_C1(nullptr, d16.data(), 99, 1, sc.data(), q16.data(), &n, &l); }, M},
      {"Q16 dst", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), nullptr, 99, 1, sc.data(), q16.data(), &n, &l); }, M},
      {"Q16 scan", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 99, 1, nullptr, q16.data(), &n, &l); }, M},
      {"Q16 scale", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 99, 1, sc.data(), nullptr, &n, &l); }, M},
      {"Q16 num", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 99, 1, sc.data(), q16.data(), nullptr, &l); }, M},
      {"Q16 last", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 99, 1, sc.data(), q16.data(), &n, nullptr); }, M},
      {"Q16 q -1", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), -1, 1, sc.data(), q16.data(), &n, &l); }, Q},
      {"Q16 q 9", [&] { return qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 9, 1, sc.data(), q16.data(), &n, &l); }, Q},
      {"Q32 src", [&] { return qxviQuantLuma8x8_H264_32s_C1(nullptr, d32.data(), 99, 1, sc.data(), qu.data(), &n, &l); }, M},
      {"Q32 dst", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), nullptr, 99, 1, sc.data(), qu.data(), &n, &l); }, M},
      {"Q32 scan", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 99, 1, nullptr, qu.data(), &n, &l); }, M},
      {"Q32 scale", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 99, 1, sc.data(), nullptr, &n, &l); }, M},
      {"Q32 num", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 99, 1, sc.data(), qu.data(), nullptr, &l); }, M},
      {"Q32 last", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 99, 1, sc.data(), qu.data(), &n, nullptr); }, M},
      {"Q32 q -1", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), -1, 1, sc.data(), qu.data(), &n, &l); }, Q},
      {"Q32 q 15", [&] { return qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 15, 1, sc.data(), qu.data(), &n, &l); }, Q},
      {"I16 block", [&] { return qxviQuantLuma8x8Inv_H264_16s_C1I(nullptr, 99, ls.data()); }, M},
      {"I16 scale", [&] { return qxviQuantLuma8x8Inv_H264_16s_C1I(b16.data(), 99, nullptr); }, M},
      {"I16 q -1", [&] { return qxviQuantLuma8x8Inv_H264_16s_C1I(b16.data(), -1, ls.data()); }, Q},
      {"I16 q 9", [&] { return qxviQuantLuma8x8Inv_H264_16s_C1I(b16.data(), 9, ls.data()); }, Q},
      {"I32 block", [&] { return qxviQuantInvLuma8x8_H264_32s_C1I(nullptr, 99, ls.data()); }, M},
      {"I32 scale", [&] { return qxviQuantInvLuma8x8_H264_32s_C1I(b32.data(), 99, nullptr); }, M},
      {"I32 q -1", [&] { return qxviQuantInvLuma8x8_H264_32s_C1I(b32.data(), -1, ls.data()); }, Q},
      {"I32 q 15", [&] { return qxviQuantInvLuma8x8_H264_32s_C1I(b32.data(), 15, ls.data()); }, Q},
  };
  // These copies are taken before any call. The lambdas capture by reference and run only in the
  // loop, so they act on the live buffers.
  const auto d16b = d16, b16b = b16;
  const auto d32b = d32, b32b = b32;
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(d16, d16b) << c.what;
    EXPECT_EQ(d32, d32b) << c.what;
    EXPECT_EQ(b16, b16b) << c.what;
    EXPECT_EQ(b32, b32b) << c.what;
    EXPECT_EQ(n, 0xDEAD) << c.what;
    EXPECT_EQ(l, 0xDEAD) << c.what;
  }
  // The bounds themselves are accepted; isIntra is not tested.
  EXPECT_EQ(qxviQuantLuma8x8_H264_16s_C1(s16.data(), d16.data(), 8, -7, sc.data(), q16.data(), &n, &l), 0);
  EXPECT_EQ(qxviQuantLuma8x8_H264_32s_C1(s32.data(), d32.data(), 14, 5, sc.data(), qu.data(), &n, &l), 0);
  EXPECT_EQ(qxviQuantLuma8x8Inv_H264_16s_C1I(b16.data(), 8, ls.data()), 0);
  EXPECT_EQ(qxviQuantInvLuma8x8_H264_32s_C1I(b32.data(), 14, ls.data()), 0);
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins, in guarded buffers

// Coefficients that hunt for overflow: all extremes for the first cases,
// then mixed sizes.
// Coefficient blocks are packed: one step set covers them.
TwinOptions packedBlocks() { return TwinOptions(Coverage::Quick, {}, 30); }

// (coefficients, levels, scan ranks, multipliers); out-of-contract negative
// multipliers and scan ranks too.
template <class T, class S, class K>
void expectQuantTwins(Rng& rng, int maxQ, int64_t mLo, int64_t scanLo, int64_t scanHi, K kernel, K twin,
                      const std::string& name) {
  // Runs a kernel and its scalar twin on the same generated arguments for every q up to maxQ and
  // both intra settings. T is the coefficient type, S the multiplier type, and K is deduced from
  // the two functions, which must share a signature.
  for (int q = 0; q <= maxQ; ++q)
    for (int intra = 0; intra < 2; ++intra) {
      const std::vector<TwinArg> args = {twinIn<T>(64).packed().mixed(20), twinOut<T>(64).packed(),
                                         twinIn<int16_t>(64).packed().values(scanLo, scanHi),
                                         twinIn<S>(64).packed().values(mLo, std::numeric_limits<S>::max())};
      // Adapts either function to the sweep's call form. The indices passed to c.p follow the
      // order of args, so reordering that list means changing them here as well.
      auto run = [q, intra](K k) {
        return [=](const TwinCall& c) {
          int32_t n = 77, last = 77;
          k(c.p<T>(0), c.p<T>(1), q, intra, c.p<int16_t>(2), c.p<S>(3), &n, &last);
          // Packs both scalar outputs into one return value. The low half is last; if last is
          // negative its sign extension inverts the high half, but distinct pairs still give
          // distinct values.
          return (int64_t{n} << 32) ^ last;
        };
      };
      TwinOptions o = packedBlocks();
      // The full sweep is kept for q 0, 4, 8 and 12, as far as maxQ allows; the other values use
      // the quick one to limit the run time.
      if (q % 4 == 0) o.coverage = Coverage::Full;
      // A failed assertion leaves only this helper, so the calling test goes on to its next sweep.
      ASSERT_TRUE(SweepTwins(name + " q " + std::to_string(q) + " intra " + std::to_string(intra), args, run(twin),
                             run(kernel), rng, o));
    }
}

TEST(Quant8x8Kernels, QuantisersMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  expectQuantTwins<int16_t, int16_t>(rng, 8, 0, 0, 63, ownqxviQuantLuma8x8_H264_16s,
                                     ownqxviQuantLuma8x8_H264_16s_scalar, "QuantLuma8x8_16s");
  // Results for negative multipliers or ranks outside 0 to 63 have no codec meaning, but the
  // kernel must still agree with the scalar twin on them.
  expectQuantTwins<int16_t, int16_t>(rng, 8, -32768, -100, 100, ownqxviQuantLuma8x8_H264_16s,
                                     ownqxviQuantLuma8x8_H264_16s_scalar, "QuantLuma8x8_16s out of contract");
  // Multipliers are unsigned here and cannot be negative, so only the ranks leave their contract
  // and one sweep is enough.
  expectQuantTwins<int32_t, uint16_t>(rng, 14, 0, -100, 100, ownqxviQuantLuma8x8_H264_32s,
                                      ownqxviQuantLuma8x8_H264_32s_scalar, "QuantLuma8x8_32s");
}

// (coefficients in place, level scales).
// With `within16` the coefficients lie in -32768..32767 (the 32-bit
// kernel's short path), otherwise they mix zeros, small and any values.
template <class T, class K>
void expectDequantTwins(Rng& rng, int maxQ, K kernel, K twin, const std::string& name, bool within16 = false) {
  for (int q = 0; q <= maxQ; ++q) {
    // The dequantisers have no scalar outputs, so the adapter returns nothing and the block
    // changed in place is the whole result.
    auto run = [q](K k) { return [=](const TwinCall& c) { k(c.p<T>(0), q, c.p<int16_t>(1)); }; };
    TwinOptions o = packedBlocks();
    if (q % 4 == 0) o.coverage = Coverage::Full;
    TwinArg block = twinInOut<T>(64).packed();
    // The choice is made for the whole block, since a single coefficient outside 16 bits would
    // take the 32-bit kernel off its short path.
    if (within16)
      block.values(-32768, 32767);
    else
      block.mixed(20);
    ASSERT_TRUE(SweepTwins(name + " q " + std::to_string(q), {block, twinIn<int16_t>(64).packed()}, run(twin),
                           run(kernel), rng, o));
  }
}

TEST(Quant8x8Kernels, DequantisersMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  expectDequantTwins<int16_t>(rng, 8, ownqxviQuantLuma8x8Inv_H264_16s, ownqxviQuantLuma8x8Inv_H264_16s_scalar,
                              "QuantLuma8x8Inv_16s");
  expectDequantTwins<int32_t>(rng, 14, ownqxviQuantInvLuma8x8_H264_32s, ownqxviQuantInvLuma8x8_H264_32s_scalar,
                              "QuantInvLuma8x8_32s");
  // Repeats the sweep with each coefficient within 16 bits, because mixed blocks that contain
  // larger values do not exercise the short path.
  expectDequantTwins<int32_t>(rng, 14, ownqxviQuantInvLuma8x8_H264_32s, ownqxviQuantInvLuma8x8_H264_32s_scalar,
                              "QuantInvLuma8x8_32s within 16 bits", true);
}

}  // namespace
