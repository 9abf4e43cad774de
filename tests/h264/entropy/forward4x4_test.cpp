// H.264 4x4 forward transform and quantisation.
#include "h264/entropy/forward4x4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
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
using qxvtest::SameSamples;
using qxvtest::TwinFn;
using ref::CheckCase;
using ref::guardedCopy;
using ref::widen;
using ref::wrap16;
using ref::wrap32;

// The table is indexed by raster position and yields the scan rank, not the other way round: a
// non-zero level at raster position pos is reported as last = kScan[pos].
const std::vector<int16_t> kScan = ref::zigzagRanks(4);

template <class T>
std::vector<T> randomBlock(Rng& rng, int64_t lo, int64_t hi) {
  return ref::randomBlock<T>(rng, lo, hi, 16);
}

template <class T>
std::vector<T> mixedBlock(Rng& rng, int64_t big) {
  return ref::mixedBlock<T>(rng, 16, 8, big);
}

// Expected levels of one quantised block, with count and last position.
struct Expected {
  // Levels are held in raster order at 64 bits, so a test can keep the full value, or a wrapped or
  // saturated one, without a second type.
  std::vector<int64_t> level;
  int count = 0, last = 0;
};

// The count and last position come from exactly the levels passed in, so the caller decides what
// is counted. The 16-bit quantiser test passes saturated levels, the 16s32s quantiser test passes
// full ones, and the 16-bit transform-and-quantise test passes wrapped ones.
Expected expectLevels(const std::vector<int64_t>& level, const std::vector<int16_t>& scan) {
  Expected e{level};
  ref::countLast(level.data(), scan.data(), 16, e.count, e.last);
  return e;
}

// The product is exact in 64 bits for the inputs used here. Any wrap to 16 or 32 bits is left to
// the caller, because the functions under test differ in how they narrow the result.
std::vector<int64_t> refTransform(const std::vector<int64_t>& x) {
  std::vector<int64_t> y(16);
  ref::forward4x4(x.data(), y.data());
  return y;
}

int64_t sat(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

// ---------------------------------------------------------------------------
// Transforms

TEST(Forward4x4Transform, BothWidthsEqualTheMatrixProductInRange) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 2000; ++t) {
    // |x| <= 910 keeps every value of the 16-bit transform within 16 bits.
    const auto x16 = randomBlock<int16_t>(rng, -910, 910);
    const auto y = refTransform(widen(x16));
    int16_t d16[16];
    ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_16s_C1(x16.data(), d16), qxvStatusOk);
    std::vector<int32_t> x32(x16.begin(), x16.end());
    int32_t d32[16];
    ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_32s_C1(x32.data(), d32), qxvStatusOk);
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(d16[i], y[i]) << "16s, index " << i;
      ASSERT_EQ(d32[i], y[i]) << "32s, index " << i;
    }
  }
}

// Additions and multiplications by small constants can be reduced modulo 2^32 at any point with
// the same outcome. One wrap of the exact result at the end therefore predicts a transform that
// wraps at each step, even for inputs at INT32_MIN.
TEST(Forward4x4Transform, ThirtyTwoBitWrapsModulo2To32) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 2000; ++t) {
    const auto x = randomBlock<int32_t>(rng, int64_t{INT32_MIN}, int64_t{INT32_MAX});
    const auto y = refTransform(widen(x));
    int32_t d[16];
    ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_32s_C1(x.data(), d), qxvStatusOk);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], wrap32(y[i])) << "index " << i;
  }
}

// Clipping does not commute with later additions, so the exact product cannot simply be clamped at
// the end. The expected values come from a reference that saturates along the way, and a change to
// the order of the butterflies in the function can change its output here.
TEST(Forward4x4Transform, SixteenBitSaturatesAfterEveryStep) {
  QXV_SEEDED_RNG(rng);
  int16_t d[16], e[16];
  // The documented case: a flat block of 32767 saturates to a DC of 32767,
  // where the 32-bit transform gives 16 * 32767.
  const std::vector<int16_t> flat(16, 32767);
  ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_16s_C1(flat.data(), d), qxvStatusOk);
  EXPECT_EQ(d[0], 32767);
  const std::vector<int32_t> flat32(16, 32767);
  int32_t d32[16];
  ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_32s_C1(flat32.data(), d32), qxvStatusOk);
  // 16 * 32767 = 524272 needs more than 16 bits, so the two widths are meant to disagree on this
  // block.
  EXPECT_EQ(d32[0], 16 * 32767);
  for (int t = 0; t < 4000; ++t) {
    std::vector<int16_t> x(16);
    if (t % 2)
      rng.fillExtremes(x.data(), 16, int16_t(-32768), int16_t(32767));
    else
      x = randomBlock<int16_t>(rng, -32768, 32767);
    ref::forward4x4Sat16(x.data(), e);
    ASSERT_EQ(qxviTransformResidual4x4Fwd_H264_16s_C1(x.data(), d), qxvStatusOk);
    ASSERT_TRUE(SameSamples(e, d, 16, "saturating transform"));
  }
}

// ---------------------------------------------------------------------------
// Quantisers against the formula with the standard multipliers

// Levels the quantisers must produce for coefficients x at QP, with the
// built-in multipliers (m null) or caller multipliers m (shift 4 smaller).
std::vector<int64_t> refLevels(const std::vector<int64_t>& x, int qp, bool intra, const std::vector<int64_t>* m) {
  std::vector<int64_t> l(16);
  // The two branches take different shifts. A caller multiplier at QP 12 is shifted by 12 / 6 + 11
  // = 13, while the built-in path adds 4 to that and picks its multiplier from the raster index i
  // and the QP. Passing multipliers scaled for one path to the other would be wrong by a factor of
  // 16.
  for (int i = 0; i < 16; ++i)
    l[i] = m ? ref::quantise(x[i], (*m)[i], qp / 6 + 11, intra) : ref::quantise4x4(x[i], i, qp, intra);
  return l;
}

TEST(Forward4x4Quantise, SixteenBitMatchesTheStandardMultipliers) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int intra = 0; intra < 2; ++intra)
      for (int caller = 0; caller < 2; ++caller)
        for (int t = 0; t < 40; ++t) {
          SCOPED_TRACE("QP " + std::to_string(qp) + (intra ? " intra" : " inter") + (caller ? " caller" : ""));
          // The 16-bit input stops at -32767, because -32768 has no positive counterpart in
          // int16_t and lies outside the contract of this quantiser. The kernel tests further down
          // do feed it, but there the comparison is between twins and not with the formula.
          const auto x = t % 2 ? mixedBlock<int16_t>(rng, 32767) : randomBlock<int16_t>(rng, -32767, 32767);
          const auto m16 = randomBlock<int16_t>(rng, 0, 32767);
          const std::vector<int64_t> m = widen(m16);
          auto lv = refLevels(widen(x), qp, intra, caller ? &m : nullptr);
          // The clamp is symmetric, so -32768 is not an expected level. At QP 0 intra with x and m
          // both 32767, (32767 * 32767 + 682) >> 11 = 524256, which is stored as 32767. A clipped
          // level stays non-zero, so the count is the same before and after clamping.
          for (auto& l : lv) l = sat(l, -32767, 32767);  // the magnitude saturates
          const Expected e = expectLevels(lv, kScan);
          int16_t d[16];
          // A count lies in 0..16 and a last position in 0..15, so a start value of 99 cannot
          // match by chance if the function leaves an output unwritten.
          uint32_t n = 99, last = 99;
          ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, caller ? m16.data() : nullptr,
                                                           kScan.data(), qp, intra),
                    qxvStatusOk);
          for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], e.level[i]) << "index " << i;
          ASSERT_EQ(n, static_cast<uint32_t>(e.count));  // never negated
          ASSERT_EQ(last, static_cast<uint32_t>(e.last));
        }
}

TEST(Forward4x4Quantise, ThirtyTwoBitMatchesTheStandardMultipliersUpToQp87) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 87; ++qp)
    for (int intra = 0; intra < 2; ++intra)
      for (int caller = 0; caller < 2; ++caller)
        for (int t = 0; t < 30; ++t) {
          SCOPED_TRACE("QP " + std::to_string(qp) + (intra ? " intra" : " inter") + (caller ? " caller" : ""));
          // |x| * m + round stays below 2^31.
          const int64_t big = caller ? 60000 : 150000;
          const auto x = t % 2 ? mixedBlock<int32_t>(rng, big) : randomBlock<int32_t>(rng, -big, big);
          const auto m32 = randomBlock<int32_t>(rng, 0, 32767);
          const std::vector<int64_t> m = widen(m32);
          const Expected e = expectLevels(refLevels(widen(x), qp, intra, caller ? &m : nullptr), kScan);
          int32_t d[16];
          uint32_t n = 99, last = 99;
          ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_32s_C1(x.data(), d, &n, &last, caller ? m32.data() : nullptr,
                                                           kScan.data(), qp, intra),
                    qxvStatusOk);
          for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], e.level[i]) << "index " << i;
          ASSERT_EQ(n, static_cast<uint32_t>(e.count));
          ASSERT_EQ(last, static_cast<uint32_t>(e.last));
        }
}

TEST(Forward4x4Quantise, SixteenThirtyTwoStoresLow16BitsAndCountsFullLevels) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int t = 0; t < 60; ++t) {
      const bool intra = t % 2;
      const auto x = t % 3 ? mixedBlock<int16_t>(rng, 32767) : randomBlock<int16_t>(rng, -32768, 32767);
      // Multipliers up to 65000 go beyond int16_t, yet 32768 * 65000 = 2129920000 plus the largest
      // rounding term, 2^19 / 3 = 174762 at QP 48 and above, is still below 2^31.
      const auto m32 = randomBlock<int32_t>(rng, 0, 65000);
      const std::vector<int64_t> m = widen(m32);
      // Counting runs on the full levels, before the wrap that is applied in the comparison below.
      // A level that is a multiple of 65536 stores as 0 but still adds to the count.
      const Expected e = expectLevels(refLevels(widen(x), qp, intra, &m), kScan);
      int16_t d[16];
      uint32_t n = 99, last = 99;
      ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(x.data(), d, &n, &last, m32.data(), kScan.data(), qp,
                                                          intra),
                qxvStatusOk);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], wrap16(e.level[i])) << "QP " << qp << " index " << i;
      ASSERT_EQ(n, static_cast<uint32_t>(e.count));
      ASSERT_EQ(last, static_cast<uint32_t>(e.last));
    }
  // A level of exactly 65536 is stored as 0 and still counted.
  std::vector<int16_t> x(16, 0);
  std::vector<int32_t> m(16, 65536);
  x[5] = 2048;  // (2048 * 65536 + 682) >> 11 = 65536
  int16_t d[16];
  uint32_t n, last;
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(x.data(), d, &n, &last, m.data(), kScan.data(), 0, 1),
            qxvStatusOk);
  // The stored block is all zero here while the count is 1, so the count cannot be recomputed from
  // the 16-bit output of this function.
  EXPECT_EQ(d[5], 0);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(last, static_cast<uint32_t>(kScan[5]));
}

// ---------------------------------------------------------------------------
// Transform and quantise

TEST(Forward4x4TransformQuant, SixteenBitMatchesTransformThenQuantise) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int t = 0; t < 60; ++t) {
      // The two low bits of t select the mode and the multiplier source separately, so four rounds
      // in a row cover all four combinations.
      const bool intra = t % 2, caller = (t / 2) % 2;
      const auto x = randomBlock<int16_t>(rng, -910, 910);
      const auto m16 = randomBlock<int16_t>(rng, 0, 32767);
      const std::vector<int64_t> m = widen(m16);
      auto lv = refLevels(refTransform(widen(x)), qp, intra, caller ? &m : nullptr);
      // The wrap comes before expectLevels, so a level whose low 16 bits are zero is not counted.
      // This differs from the 16s32s quantiser, which counts the full level.
      for (auto& l : lv) l = wrap16(l);  // levels keep their low 16 bits
      const Expected e = expectLevels(lv, kScan);
      int16_t d[16];
      int32_t n = 99, last = 99;
      ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s_C1(x.data(), d, qp, &n, intra, kScan.data(), &last,
                                                     caller ? m16.data() : nullptr),
                qxvStatusOk);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], e.level[i]) << "QP " << qp << " index " << i;
      // The sign of the count carries one extra fact: it is negative when the DC level is
      // non-zero. A DC level plus two others gives -3, and the same two without the DC give 2. The
      // quantise-only functions return an unsigned count without this sign.
      ASSERT_EQ(n, e.level[0] ? -e.count : e.count);
      ASSERT_EQ(last, e.last);
    }
}

TEST(Forward4x4TransformQuant, SixteenBitQuantisesTheWrappedTransformOutput) {
  // Inputs whose exact transform leaves 16 bits: the quantiser sees the
  // stored 16-bit value.
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 500; ++t) {
    const auto x = randomBlock<int16_t>(rng, -32768, 32767);
    auto y = refTransform(widen(x));
    // The combined function wraps where the stand-alone 16-bit transform saturates. A flat block
    // of 32767 has an exact DC of 524272: the stand-alone transform stores 32767, but here the
    // quantiser gets 524272 - 8 * 65536 = -16.
    for (auto& v : y) v = wrap16(v);
    auto lv = refLevels(y, 20, true, nullptr);
    for (auto& l : lv) l = wrap16(l);
    int16_t d[16];
    int32_t n, last;
    ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s_C1(x.data(), d, 20, &n, 1, kScan.data(), &last, nullptr),
              qxvStatusOk);
    for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], lv[i]) << "index " << i;
  }
}

TEST(Forward4x4TransformQuant, SixteenThirtyTwoMatchesUpToQp87) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 87; ++qp)
    for (int t = 0; t < 40; ++t) {
      const bool intra = t % 2, caller = (t / 2) % 2;
      // |y| * m + round below 2^32 for every multiplier up to 13107.
      const auto x = randomBlock<int16_t>(rng, -9000, 9000);
      // With the gain of 36, |y| reaches 36 * 9000 = 324000. Times 13107 that is 4246668000, and
      // with the caller rounding term of 2^25 / 3 = 11184810 at QP 87 the sum is 4257852810, below
      // 2^32 = 4294967296. The product passes 2^31, so it has to be treated as unsigned.
      const auto m16 = randomBlock<uint16_t>(rng, 0, 13107);
      const std::vector<int64_t> m = widen(m16);
      // No wrap is applied to the transform output or to the levels, because the 32-bit
      // destination holds them in full.
      const Expected e = expectLevels(refLevels(refTransform(widen(x)), qp, intra, caller ? &m : nullptr), kScan);
      int32_t d[16];
      int32_t n = 99, last = 99;
      ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s32s_C1(x.data(), d, qp, &n, intra, kScan.data(), &last,
                                                        caller ? m16.data() : nullptr),
                qxvStatusOk);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(d[i], e.level[i]) << "QP " << qp << " index " << i;
      ASSERT_EQ(n, e.level[0] ? -e.count : e.count);
      ASSERT_EQ(last, e.last);
    }
}

// ---------------------------------------------------------------------------
// Transform and quantise with the level limit

// Expected state of qxviTransformQuantResidual_H264_16s_C1I: the block and,
// without overflow, the count and last position.
struct LimitOutcome {
  qxvStatus status;
  // On success these are levels. On overflow the block is a mix: a half that was already accepted
  // holds levels, and what follows still holds the wrapped transform output.
  std::vector<int64_t> block;
  int count = 0, last = 0;
};

// This models the in-place update in two halves of eight raster positions. A half is checked
// completely before any of it is stored, so a level of 2064 at index 12 leaves levels in 0..7 and
// coefficients in 8..15, while the same level at index 3 leaves coefficients in all 16 places.
LimitOutcome expectLimited(const std::vector<int16_t>& x, int qp, bool intra) {
  std::vector<int64_t> y = refTransform(widen(x));
  for (auto& v : y) v = wrap16(v);
  const auto lv = refLevels(y, qp, intra, nullptr);
  LimitOutcome o{qxvStatusOk, y};
  for (int h = 0; h < 16; h += 8) {
    for (int i = h; i < h + 8; ++i)
      if (std::llabs(lv[i]) > 2063) {
        o.status = qxvStatusLevelOverflow;
        return o;
      }
    for (int i = h; i < h + 8; ++i) o.block[i] = lv[i];
  }
  // The count is taken after both halves have passed. On the early return it stays 0 in the model,
  // and the test does not compare it in that case.
  ref::countLast(lv.data(), kScan.data(), 16, o.count, o.last);
  if (lv[0]) o.count = -o.count;
  return o;
}

TEST(Forward4x4LevelLimit, MatchesTransformQuantiseAndTheHalfwiseLimit) {
  QXV_SEEDED_RNG(rng);
  int overflows = 0;
  for (int qp = 0; qp <= 51; ++qp)
    for (int t = 0; t < 100; ++t) {
      const bool intra = t % 2;
      // Two rounds in three use the residual range of 8-bit video. The others use the full 16-bit
      // range, which is what drives levels past the limit at low QPs.
      const auto x = t % 3 ? randomBlock<int16_t>(rng, -255, 255) : randomBlock<int16_t>(rng, -32768, 32767);
      const LimitOutcome e = expectLimited(x, qp, intra);
      std::vector<int16_t> b = x;
      int8_t n = 99;
      uint8_t last = 99;
      const qxvStatus st =
          qxviTransformQuantResidual_H264_16s_C1I(b.data(), qp, &n, static_cast<uint8_t>(intra), kScan.data(), &last);
      // The status is compared first because it decides what the rest means: the block is checked
      // in either case, but the count and last position are checked against the model on success
      // and against their start value of 99 on overflow.
      ASSERT_EQ(st, e.status) << "QP " << qp;
      for (int i = 0; i < 16; ++i) ASSERT_EQ(b[i], e.block[i]) << "QP " << qp << " index " << i;
      if (st == qxvStatusOk) {
        ASSERT_EQ(n, e.count);
        ASSERT_EQ(last, e.last);
      } else {
        ++overflows;
        ASSERT_EQ(n, 99) << "count written on overflow";
        ASSERT_EQ(last, 99) << "last position written on overflow";
      }
    }
  // This keeps the overflow branch from going untested unnoticed, for instance if the input ranges
  // above were narrowed. About a third of the 5200 blocks use the full range.
  EXPECT_GT(overflows, 100);
}

TEST(Forward4x4LevelLimit, OverflowStartsExactlyAboveLevel2063) {
  // Two probes swept one step at a time: a single sample v at (0, 0) gives
  // v * Cf[i][0] * Cf[j][0] at (i, j), in both halves; the column
  // (v, -v, -v, v) in column 0 gives v * Cf[j][0] * 4 on row 2 only, so only
  // the second half can overflow. The status must turn to -13 exactly at
  // the first v whose largest reference level exceeds 2063; in the first
  // probe levels grow by at most 1 per step, so level 2063 itself passes.
  for (int probe = 0; probe < 2; ++probe)
    for (int qp = 0; qp <= 51; qp += 3)
      for (int intra = 0; intra < 2; ++intra) {
        SCOPED_TRACE("probe " + std::to_string(probe) + " QP " + std::to_string(qp));
        bool sawPass = false, sawOverflow = false;
        // The sweep limits keep the transform inside 16 bits, so refLevels can be applied without
        // a wrap. The largest gain is 4 in the first probe and 8 in the second: 4 * 8191 = 32764
        // and 8 * 4095 = 32760.
        for (int v = 1; v <= (probe ? 4095 : 8191) && !sawOverflow; ++v) {
          std::vector<int16_t> x(16, 0);
          if (probe == 0) {
            x[0] = static_cast<int16_t>(v);
          } else {
            // Indices 0, 4, 8 and 12 are column 0 of the raster block. The signs (+, -, -, +)
            // match row 2 of the matrix and cancel in the other three rows.
            x[0] = x[12] = static_cast<int16_t>(v);
            x[4] = x[8] = static_cast<int16_t>(-v);
          }
          const auto lv = refLevels(refTransform(widen(x)), qp, intra, nullptr);
          int64_t maxLevel = 0;
          // The limit applies to the magnitude, so the maximum is taken over absolute values and
          // positive and negative levels count alike.
          for (auto l : lv) maxLevel = std::max<int64_t>(maxLevel, std::llabs(l));
          std::vector<int16_t> b = x;
          int8_t n;
          uint8_t last;
          const qxvStatus st = qxviTransformQuantResidual_H264_16s_C1I(b.data(), qp, &n, static_cast<uint8_t>(intra),
                                                                       kScan.data(), &last);
          ASSERT_EQ(st, maxLevel > 2063 ? qxvStatusLevelOverflow : qxvStatusOk) << "v " << v << " level " << maxLevel;
          if (st == qxvStatusOk && maxLevel == 2063) sawPass = true;
          if (st != qxvStatusOk) {
            sawOverflow = true;
            if (probe == 1) {  // the first half is stored, as zero levels
              for (int i = 0; i < 8; ++i) ASSERT_EQ(b[i], 0);
              // The second half keeps its coefficients. Row 2 holds 4v, 8v, 4v, 4v, with the 8v at
              // index 9 from the matrix entry 2, and row 3 is zero. Finding levels here would mean
              // that the half was stored before its check was complete.
              for (int i = 8; i < 16; ++i) ASSERT_EQ(b[i], i < 12 ? (i == 9 ? 8 * v : 4 * v) : 0) << "index " << i;
            }
          }
        }
        // Larger QPs divide by more, so a sweep there may reach its end without a level above
        // 2063. An overflow is therefore demanded just for the lowest QPs of the sweep, 0, 3 and
        // 6.
        if (qp <= 6) {
          EXPECT_TRUE(sawOverflow);
        }
        // The second probe is left out because its largest coefficient grows by 8 per step. At QP
        // 0 that is almost two levels, so the sweep may jump from below 2063 to above it.
        if (sawOverflow && probe == 0) {
          EXPECT_TRUE(sawPass);
        }
      }
}

// ---------------------------------------------------------------------------
// Documented cases

TEST(Forward4x4Cases, ZeroAndDcOnlyBlocks) {
  const std::vector<int16_t> zero16(16, 0);
  const std::vector<int32_t> zero32(16, 0);
  int16_t d16[16];
  int32_t d32[16];
  uint32_t un, ul;
  int32_t n, last;
  int8_t n8;
  uint8_t l8;
  // All-zero input: zero levels, count 0, last 0 everywhere.
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(zero16.data(), d16, &un, &ul, nullptr, kScan.data(), 30, 1), 0);
  EXPECT_EQ(un, 0u);
  EXPECT_EQ(ul, 0u);
  ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s32s_C1(zero16.data(), d32, 30, &n, 0, kScan.data(), &last, nullptr), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(last, 0);
  std::vector<int16_t> b = zero16;
  ASSERT_EQ(qxviTransformQuantResidual_H264_16s_C1I(b.data(), 30, &n8, 1, kScan.data(), &l8), 0);
  EXPECT_EQ(n8, 0);
  EXPECT_EQ(l8, 0);
  EXPECT_EQ(b, zero16);

  // A DC-only block: -1 from the negating functions, +1 from quantise-only.
  std::vector<int16_t> dc16(16, 0);
  dc16[0] = 1000;
  std::vector<int32_t> dc32(dc16.begin(), dc16.end());
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(dc16.data(), d16, &un, &ul, nullptr, kScan.data(), 0, 1), 0);
  EXPECT_EQ(un, 1u);
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_32s_C1(dc32.data(), d32, &un, &ul, nullptr, kScan.data(), 0, 1), 0);
  EXPECT_EQ(un, 1u);
  // This form has no built-in table, so it needs explicit multipliers. 819 is 13107 / 16 rounded
  // down, which suits the shift that is 4 smaller: (1000 * 819 + 682) >> 11 = 400, the same as
  // (1000 * 13107 + 10922) >> 15.
  const std::vector<int32_t> ones(16, 819);
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(dc16.data(), d16, &un, &ul, ones.data(), kScan.data(), 0, 1), 0);
  EXPECT_EQ(un, 1u);
  // A flat residual of 4 transforms to a DC of 64 alone.
  const std::vector<int16_t> flat(16, 4);
  // The DC of 64 gives the level (64 * 13107 + 10922) >> 15 = 25 at QP 0. One non-zero level at
  // the DC position makes the count -1, and the DC has scan rank 0, so last is 0 just as for an
  // empty block. The count is what tells the two apart.
  ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s_C1(flat.data(), d16, 0, &n, 1, kScan.data(), &last, nullptr), 0);
  EXPECT_EQ(n, -1);
  EXPECT_EQ(last, 0);
  ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s32s_C1(flat.data(), d32, 0, &n, 1, kScan.data(), &last, nullptr), 0);
  EXPECT_EQ(n, -1);
  b = flat;
  ASSERT_EQ(qxviTransformQuantResidual_H264_16s_C1I(b.data(), 0, &n8, 1, kScan.data(), &l8), 0);
  EXPECT_EQ(n8, -1);
  EXPECT_EQ(l8, 0);
}

TEST(Forward4x4Cases, WorkedRoundingExamples) {
  std::vector<int16_t> x(16, 0);
  x[0] = 5;
  int16_t d[16];
  uint32_t n, last;
  // QP 0 intra, built-in: (5 * 13107 + 10922) >> 15 = 2.
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 0, 1), 0);
  EXPECT_EQ(d[0], 2);
  // Caller multiplier 819, shift 11, round 682: (5 * 819 + 682) >> 11 = 2.
  const std::vector<int16_t> m(16, 819);
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, m.data(), kScan.data(), 0, 1), 0);
  EXPECT_EQ(d[0], 2);
  // Intra rounds by 1/3, inter by 1/6: x = 2 at class a, QP 0 gives
  // (26214 + 10922) >> 15 = 1 intra, (26214 + 5461) >> 15 = 0 inter.
  x[0] = 2;
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 0, 1), 0);
  EXPECT_EQ(d[0], 1);
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 0, 0), 0);
  EXPECT_EQ(d[0], 0);
  // Negative coefficients mirror positive ones.
  x[0] = -5;
  // The level is formed from the magnitude, (5 * 13107 + 10922) >> 15 = 2, and then takes the sign
  // of the coefficient.
  ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_16s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 0, 1), 0);
  EXPECT_EQ(d[0], -2);
}

TEST(Forward4x4Cases, LastPositionIsTheLargestScanRankOfANonZeroLevel) {
  // One non-zero level at each raster position, then two at once.
  for (int pos = 0; pos < 16; ++pos) {
    std::vector<int32_t> x(16, 0);
    // The value is large enough to survive at any position. At QP 12 the shift is 17, so position
    // 0 gives (100000 * 13107 + 43690) >> 17 = 10000, and the smaller multipliers of other
    // positions still leave levels in the thousands. The product stays below 2^31.
    x[pos] = 100000;
    int32_t d[16];
    uint32_t n, last;
    ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_32s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 12, 1), 0);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(last, static_cast<uint32_t>(kScan[pos])) << "position " << pos;
    // 15 - pos differs from pos for all 16 positions, so this adds a second level. The larger rank
    // must win whichever of the two comes first in raster order, and the sign must not matter.
    x[15 - pos] = -100000;
    ASSERT_EQ(qxviQuantizeResidual4x4Fwd_H264_32s_C1(x.data(), d, &n, &last, nullptr, kScan.data(), 12, 1), 0);
    EXPECT_EQ(last, static_cast<uint32_t>(std::max(kScan[pos], kScan[15 - pos])));
  }
}

// ---------------------------------------------------------------------------
// Argument checks

TEST(Forward4x4Checks, StatusCodesAndOrder) {
  std::vector<int16_t> s16(16, 7), d16(16, 0x5A5A);
  std::vector<int32_t> s32(16, 7), d32(16, 0x5A5A5A5A), m32(16, 819);
  std::vector<uint16_t> mu(16, 819);
  const int16_t* sc = kScan.data();
  // The outputs start from recognisable patterns, which the loop below looks for again after each
  // call. n8 and l8 use 0x5A because 0xDEAD does not fit in 8 bits.
  uint32_t un = 0xDEAD, ul = 0xDEAD;
  int32_t n = 0xDEAD, l = 0xDEAD;
  int8_t n8 = 0x5A;
  uint8_t l8 = 0x5A;
  const qxvStatus M = qxvStatusMissingPointer, R = qxvStatusRangeViolation, OK = qxvStatusOk;
  // The cases with a null pointer also pass QP 99, which is out of range for all the functions
  // that take a QP. Expecting the pointer status there fixes the order of the checks: pointers
  // first, then the range. The range cases have valid pointers and sit one step outside the
  // accepted interval.
  const std::vector<CheckCase> cases = {
      {"T16 src", [&] { return qxviTransformResidual4x4Fwd_H264_16s_C1(nullptr, d16.data()); }, M},
      {"T16 dst", [&] { return qxviTransformResidual4x4Fwd_H264_16s_C1(s16.data(), nullptr); }, M},
      {"T32 src", [&] { return qxviTransformResidual4x4Fwd_H264_32s_C1(nullptr, d32.data()); }, M},
      {"T32 dst", [&] { return qxviTransformResidual4x4Fwd_H264_32s_C1(s32.data(), nullptr); }, M},
      // Quantise 16s32s: six pointers, the multipliers required; QP 0..51.
      {"Q1632 src", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(nullptr, d16.data(), &un, &ul, m32.data(), sc, 99, 0); }, M},
      {"Q1632 dst", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), nullptr, &un, &ul, m32.data(), sc, 99, 0); }, M},
      {"Q1632 num", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), nullptr, &ul, m32.data(), sc, 99, 0); }, M},
      {"Q1632 last", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), &un, nullptr, m32.data(), sc, 99, 0); }, M},
      {"Q1632 scan", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), &un, &ul, m32.data(), nullptr, 99, 0); }, M},
      {"Q1632 scale", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), &un, &ul, nullptr, sc, 99, 0); }, M},
      {"Q1632 QP -1", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), &un, &ul, m32.data(), sc, -1, 0); }, R},
      {"Q1632 QP 52", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(s16.data(), d16.data(), &un, &ul, m32.data(), sc, 52, 0); }, R},
      // Quantise 16s: the multipliers optional; QP 0..51.
      {"Q16 src", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(nullptr, d16.data(), &un, &ul, nullptr, sc, 99, 0); }, M},
      {"Q16 dst", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), nullptr, &un, &ul, nullptr, sc, 99, 0); }, M},
      {"Q16 num", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), d16.data(), nullptr, &ul, nullptr, sc, 99, 0); }, M},
      {"Q16 last", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), d16.data(), &un, nullptr, nullptr, sc, 99, 0); }, M},
      {"Q16 scan", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), d16.data(), &un, &ul, nullptr, nullptr, 99, 0); }, M},
      {"Q16 QP -1", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), d16.data(), &un, &ul, nullptr, sc, -1, 0); }, R},
      {"Q16 QP 52", [&] { return qxviQuantizeResidual4x4Fwd_H264_16s_C1(s16.data(), d16.data(), &un, &ul, nullptr, sc, 52, 0); }, R},
      // Quantise 32s: QP 0..87.
      {"Q32 src", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(nullptr, d32.data(), &un, &ul, nullptr, sc, 99, 0); }, M},
      {"Q32 dst", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), nullptr, &un, &ul, nullptr, sc, 99, 0); }, M},
      {"Q32 num", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), nullptr, &ul, nullptr, sc, 99, 0); }, M},
      {"Q32 last", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), &un, nullptr, nullptr, sc, 99, 0); }, M},
      {"Q32 scan", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), &un, &ul, nullptr, nullptr, 99, 0); }, M},
      {"Q32 QP -1", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), &un, &ul, nullptr, sc, -1, 0); }, R},
      {"Q32 QP 88", [&] { return qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), &un, &ul, nullptr, sc, 88, 0); }, R},
      // Transform and quantise 16s: QP 0..51.
      {"TQ16 src", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(nullptr, d16.data(), 99, &n, 0, sc, &l, nullptr); }, M},
      {"TQ16 dst", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), nullptr, 99, &n, 0, sc, &l, nullptr); }, M},
      {"TQ16 num", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), d16.data(), 99, nullptr, 0, sc, &l, nullptr); }, M},
      {"TQ16 scan", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), d16.data(), 99, &n, 0, nullptr, &l, nullptr); }, M},
      {"TQ16 last", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), d16.data(), 99, &n, 0, sc, nullptr, nullptr); }, M},
      {"TQ16 QP -1", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), d16.data(), -1, &n, 0, sc, &l, nullptr); }, R},
      {"TQ16 QP 52", [&] { return qxviTransformQuantFwd4x4_H264_16s_C1(s16.data(), d16.data(), 52, &n, 0, sc, &l, nullptr); }, R},
      // Transform and quantise 16s32s: QP 0..87.
      {"TQ1632 src", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(nullptr, d32.data(), 99, &n, 0, sc, &l, nullptr); }, M},
      {"TQ1632 dst", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), nullptr, 99, &n, 0, sc, &l, nullptr); }, M},
      {"TQ1632 num", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), 99, nullptr, 0, sc, &l, nullptr); }, M},
      {"TQ1632 scan", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), 99, &n, 0, nullptr, &l, nullptr); }, M},
      {"TQ1632 last", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), 99, &n, 0, sc, nullptr, nullptr); }, M},
      {"TQ1632 QP -1", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), -1, &n, 0, sc, &l, nullptr); }, R},
      {"TQ1632 QP 88", [&] { return qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), 88, &n, 0, sc, &l, nullptr); }, R},
      // Level-limited, in place: QP 0..51.
      {"TQR block", [&] { return qxviTransformQuantResidual_H264_16s_C1I(nullptr, 99, &n8, 0, sc, &l8); }, M},
      {"TQR num", [&] { return qxviTransformQuantResidual_H264_16s_C1I(d16.data(), 99, nullptr, 0, sc, &l8); }, M},
      {"TQR scan", [&] { return qxviTransformQuantResidual_H264_16s_C1I(d16.data(), 99, &n8, 0, nullptr, &l8); }, M},
      {"TQR last", [&] { return qxviTransformQuantResidual_H264_16s_C1I(d16.data(), 99, &n8, 0, sc, nullptr); }, M},
      {"TQR QP -1", [&] { return qxviTransformQuantResidual_H264_16s_C1I(d16.data(), -1, &n8, 0, sc, &l8); }, R},
      {"TQR QP 52", [&] { return qxviTransformQuantResidual_H264_16s_C1I(d16.data(), 52, &n8, 0, sc, &l8); }, R},
  };
  // The lambdas hold references to these buffers, so a write by one case would stay visible.
  // Comparing with the copies after each case names the first one that wrote something.
  const auto d16Before = d16;
  const auto d32Before = d32;
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.what;
    // A failed check writes nothing.
    EXPECT_EQ(d16, d16Before) << c.what;
    EXPECT_EQ(d32, d32Before) << c.what;
    EXPECT_EQ(un, 0xDEADu) << c.what;
    EXPECT_EQ(ul, 0xDEADu) << c.what;
    EXPECT_EQ(n, 0xDEAD) << c.what;
    EXPECT_EQ(l, 0xDEAD) << c.what;
    EXPECT_EQ(n8, 0x5A) << c.what;
    EXPECT_EQ(l8, 0x5A) << c.what;
  }
  // QP 52 is accepted by the two deep-sample forms and QP 87 too.
  for (int qp : {52, 87}) {
    // These calls succeed and overwrite d32 and the outputs, so they have to come after the loop
    // that compares those with their start patterns.
    EXPECT_EQ(qxviQuantizeResidual4x4Fwd_H264_32s_C1(s32.data(), d32.data(), &un, &ul, nullptr, sc, qp, 0), OK);
    EXPECT_EQ(qxviTransformQuantFwd4x4_H264_16s32s_C1(s16.data(), d32.data(), qp, &n, 0, sc, &l, nullptr), OK);
  }
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins, in guarded buffers

template <class T>
std::vector<T> extremes(Rng& rng, T lo, T hi) {
  std::vector<T> v(16);
  rng.fillExtremes(v.data(), 16, lo, hi);
  return v;
}

// Coefficient blocks are packed, so one step set covers them; the full
// coverage (alignments 0..15 as well as both guard pages) every 13th QP, the
// guard pages alone elsewhere.
TwinOptions blockCoverage(int qp) {
  TwinOptions o;
  // QP 0, 13, 26, 39, 52, 65 and 78 get the full coverage. 13 and 6 have no common factor, so
  // these QPs also fall on different values of QP % 6, which selects the built-in multipliers.
  o.coverage = qp % 13 == 0 ? Coverage::Full : Coverage::Quick;
  o.skipStepSets = 30;
  return o;
}

TEST(Forward4x4Kernels, TransformsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // The transforms take no QP. Passing 0 selects the full coverage, since 0 % 13 is 0.
  const TwinOptions o = blockCoverage(0);
  EXPECT_TRUE(SweepTwins(
      "TransformResidual4x4Fwd_16s", {twinIn<int16_t>(16).packed(), twinOut<int16_t>(16).packed()},
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_16s_scalar(c.p<int16_t>(0), c.p<int16_t>(1)); },
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_16s(c.p<int16_t>(0), c.p<int16_t>(1)); }, rng, o));
  // Argument 0 is both source and destination. A kernel that stored a row before it had loaded all
  // its input would still pass the two-buffer sweep above but fail here.
  EXPECT_TRUE(SweepTwins(
      "TransformResidual4x4Fwd_16s in place", {twinInOut<int16_t>(16).packed()},
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_16s_scalar(c.p<int16_t>(0), c.p<int16_t>(0)); },
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_16s(c.p<int16_t>(0), c.p<int16_t>(0)); }, rng, o));
  EXPECT_TRUE(SweepTwins(
      "TransformResidual4x4Fwd_32s", {twinIn<int32_t>(16).packed(), twinOut<int32_t>(16).packed()},
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_32s_scalar(c.p<int32_t>(0), c.p<int32_t>(1)); },
      [](const TwinCall& c) { ownqxviTransformResidual4x4Fwd_H264_32s(c.p<int32_t>(0), c.p<int32_t>(1)); }, rng, o));
}

// Out-of-contract values too (-32768, negative multipliers, scan ranks
// outside 0..15, all ranks negative): the twins agree on every input.
TEST(Forward4x4Kernels, QuantiserMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  struct Ranges {
    // The lower multiplier bound and the rank range vary by row: the first row is in contract, the
    // second allows negative multipliers and ranks from -40 to 40, and the third sets all ranks to
    // -5, so a maximum over ranks cannot rely on finding one at or above 0.
    int64_t mLo, scanLo, scanHi;
  };
  for (int qp = 0; qp <= 51; ++qp)
    for (int intra = 0; intra < 2; ++intra)
      for (int caller = 0; caller < 2; ++caller)
        for (const Ranges r : {Ranges{0, 0, 15}, Ranges{-32768, -40, 40}, Ranges{0, -5, -5}}) {
          // (source, multipliers, scan ranks, levels).
          const std::vector<TwinArg> args = {
              twinIn<int16_t>(16).packed().mixed(8), twinIn<int16_t>(16).packed().values(r.mLo, 32767),
              twinIn<int16_t>(16).packed().values(r.scanLo, r.scanHi), twinOut<int16_t>(16).packed()};
          // This adapts a kernel to the signature the sweep calls. The indices in c.p follow the
          // order of args, where the levels are last, and not the order of the kernel's
          // parameters. The pointer k and the settings are copied into the inner lambda, which
          // outlives this call.
          auto run = [qp, intra, caller](ownQuantize4x4_16sKernel* k) {
            return [=](const TwinCall& c) {
              uint32_t n = 99, last = 99;
              k(c.p<int16_t>(0), c.p<int16_t>(3), &n, &last, caller ? c.p<int16_t>(1) : nullptr, c.p<int16_t>(2), qp,
                intra);
              // The returned value carries both outputs to the comparison: count 3 and last 7
              // become 0x300000007. Both are unsigned, so last has no sign extension and cannot
              // disturb the upper half.
              return (int64_t{n} << 32) | last;
            };
          };
          ASSERT_TRUE(SweepTwins("QuantizeResidual4x4Fwd_16s QP " + std::to_string(qp) + " intra " +
                                     std::to_string(intra) + " caller " + std::to_string(caller),
                                 args, run(ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar),
                                 run(ownqxviQuantizeResidual4x4Fwd_H264_16s), rng, blockCoverage(qp)));
        }
}

TEST(Forward4x4Kernels, TransformQuant16s32sMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 87; ++qp)
    for (int intra = 0; intra < 2; ++intra)
      for (int caller = 0; caller < 2; ++caller)
        for (const int64_t scanLo : {-20, -5}) {
          // (source, scan ranks, multipliers, levels).
          const std::vector<TwinArg> args = {twinIn<int16_t>(16).packed(),
                                             twinIn<int16_t>(16).packed().values(scanLo, scanLo == -5 ? -5 : 20),
                                             twinIn<uint16_t>(16).packed(), twinOut<int32_t>(16).packed()};
          auto run = [qp, intra, caller](ownTransformQuantFwd4x4_16s32sKernel* k) {
            return [=](const TwinCall& c) {
              int32_t n = 99, last = 99;
              k(c.p<int16_t>(0), c.p<int32_t>(3), qp, &n, intra, c.p<int16_t>(1), &last,
                caller ? c.p<uint16_t>(2) : nullptr);
              // last is signed here and can be -5, which widens to a value with all upper 32 bits
              // set. An OR would then hide the count, while XOR merely inverts it in the upper
              // half, so a difference in either output still shows.
              return (int64_t{n} << 32) ^ last;
            };
          };
          ASSERT_TRUE(SweepTwins("TransformQuantFwd4x4_16s32s QP " + std::to_string(qp) + " intra " +
                                     std::to_string(intra) + " caller " + std::to_string(caller),
                                 args, run(ownqxviTransformQuantFwd4x4_H264_16s32s_scalar),
                                 run(ownqxviTransformQuantFwd4x4_H264_16s32s), rng, blockCoverage(qp)));
        }
}

// The three quantisers with 32-bit arithmetic or a 16-bit transform in
// front, on in-contract multipliers and on any 32-bit (or 16-bit) pattern:
// the twins agree on every input.
TEST(Forward4x4Kernels, WideQuantisersAndTransformQuantMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* name;
    int maxQp;
    // The second row for each function widens this to the whole range of the multiplier type,
    // where products overflow the usual limits. The scalar twin defines the expected result there.
    int64_t mLo, mHi;  // multiplier range
  };
  const Case cases[] = {{"QuantizeResidual4x4Fwd_16s32s", 51, 0, 32767},
                        {"QuantizeResidual4x4Fwd_16s32s", 51, int64_t{INT32_MIN}, int64_t{INT32_MAX}},
                        {"QuantizeResidual4x4Fwd_32s", 87, 0, 32767},
                        {"QuantizeResidual4x4Fwd_32s", 87, int64_t{INT32_MIN}, int64_t{INT32_MAX}},
                        {"TransformQuantFwd4x4_16s", 51, 0, 32767},
                        {"TransformQuantFwd4x4_16s", 51, -32768, 32767}};
  for (const Case& cs : cases) {
    const std::string name = cs.name;
    const bool wide = name == "QuantizeResidual4x4Fwd_32s", transform = name == "TransformQuantFwd4x4_16s";
    // Stepping by 1 after a multiple of 13 and by 5 otherwise visits 0, 1, 6, 11, 16, 21, 26, 27
    // and so on. Later values include 52 and 78 for the function that goes up to 87, so some QPs
    // with full coverage remain in the shortened list.
    for (int qp = 0; qp <= cs.maxQp; qp += (qp % 13 == 0 ? 1 : 5))
      for (int intra = 0; intra < 2; ++intra)
        for (int caller = (name == "QuantizeResidual4x4Fwd_16s32s"); caller < 2; ++caller) {
          // (source, multipliers, scan ranks, levels).
          std::vector<TwinArg> args;
          if (wide)
            args = {twinIn<int32_t>(16).packed().mixed(1 << 12), twinIn<int32_t>(16).packed().values(cs.mLo, cs.mHi),
                    twinIn<int16_t>(16).packed().values(-20, 20), twinOut<int32_t>(16).packed()};
          else if (transform)
            args = {twinIn<int16_t>(16).packed().mixed(255), twinIn<int16_t>(16).packed().values(cs.mLo, cs.mHi),
                    twinIn<int16_t>(16).packed().values(-20, 20), twinOut<int16_t>(16).packed()};
          else
            args = {twinIn<int16_t>(16).packed().mixed(64), twinIn<int32_t>(16).packed().values(cs.mLo, cs.mHi),
                    twinIn<int16_t>(16).packed().values(-20, 20), twinOut<int16_t>(16).packed()};
          // Both twins end up in the same function type, so one sweep call at the bottom serves
          // all three kernel signatures.
          TwinFn expected, actual;
          // The kernels differ in element types and parameter order, so the right call is chosen
          // at compile time from the function type K. With an ordinary if, the branches for the
          // other signatures would have to compile too, and they do not.
          const auto bind = [&](auto* k) -> TwinFn {
            using K = std::remove_pointer_t<decltype(k)>;
            return [=](const TwinCall& c) -> int64_t {
              if constexpr (std::is_same_v<K, ownTransformQuantFwd4x4_16sKernel>) {
                int32_t n = 99, last = 99;
                k(c.p<int16_t>(0), c.p<int16_t>(3), qp, &n, intra, c.p<int16_t>(2), &last,
                  caller ? c.p<int16_t>(1) : nullptr);
                // The outputs are signed in this branch, and the ranks drawn go down to -20, so
                // the packing uses XOR. The other two branches have unsigned outputs and can use
                // OR.
                return (int64_t{n} << 32) ^ last;
              } else if constexpr (std::is_same_v<K, ownQuantize4x4_32sKernel>) {
                uint32_t n = 99, last = 99;
                k(c.p<int32_t>(0), c.p<int32_t>(3), &n, &last, caller ? c.p<int32_t>(1) : nullptr, c.p<int16_t>(2),
                  qp, intra);
                return (int64_t{n} << 32) | last;
              } else {
                uint32_t n = 99, last = 99;
                // The multiplier pointer is passed without looking at caller, because the loop
                // starts at 1 for this function and it has no built-in table to fall back on.
                k(c.p<int16_t>(0), c.p<int16_t>(3), &n, &last, c.p<int32_t>(1), c.p<int16_t>(2), qp, intra);
                return (int64_t{n} << 32) | last;
              }
            };
          };
          if (wide) {
            expected = bind(ownqxviQuantizeResidual4x4Fwd_H264_32s_scalar);
            actual = bind(ownqxviQuantizeResidual4x4Fwd_H264_32s);
          } else if (transform) {
            expected = bind(ownqxviTransformQuantFwd4x4_H264_16s_scalar);
            actual = bind(ownqxviTransformQuantFwd4x4_H264_16s);
          } else {
            expected = bind(ownqxviQuantizeResidual4x4Fwd_H264_16s32s_scalar);
            actual = bind(ownqxviQuantizeResidual4x4Fwd_H264_16s32s);
          }
          ASSERT_TRUE(SweepTwins(name + " QP " + std::to_string(qp) + " intra " + std::to_string(intra) +
                                     (caller ? " multipliers " + std::to_string(cs.mLo) + ".." + std::to_string(cs.mHi)
                                             : " built-in"),
                                 args, expected, actual, rng, blockCoverage(qp)));
        }
  }
}

// Blocks whose 16-bit transform output reaches -32768 (the delta -8192 at
// position 0 gives 4 x -8192 at position 5), which random fills hardly
// produce; multipliers at both ends of the 16-bit range.
TEST(Forward4x4Kernels, TransformQuantTwinsAgreeWhereTheTransformReachesMinus32768) {
  for (const int16_t dc : {int16_t(-8192), int16_t(8192), int16_t(-4096)})
    for (const int16_t m : {int16_t(-32768), int16_t(32767), int16_t(13107), int16_t(0)})
      for (const int qp : {0, 30, 51}) {
        // The initialiser sets src[0] and leaves the other 15 samples at zero. With 8192 the
        // coefficient at position 5 is 4 * 8192 = 32768, which wraps to -32768 as well, and -4096
        // gives -16384, a case that stays inside the range.
        alignas(16) int16_t src[16] = {dc}, scale[16], scan[16];
        for (int i = 0; i < 16; ++i) {
          scale[i] = m;
          scan[i] = static_cast<int16_t>(i);
        }
        for (const int16_t* ms : {static_cast<const int16_t*>(scale), static_cast<const int16_t*>(nullptr)}) {
          alignas(16) int16_t want[16], got[16];
          // The two sides start from different values, so outputs left unwritten by both kernels
          // would be reported as a mismatch and not pass as equal.
          int32_t wantN = 99, wantLast = 99, gotN = 98, gotLast = 98;
          ownqxviTransformQuantFwd4x4_H264_16s_scalar(src, want, qp, &wantN, 1, scan, &wantLast, ms);
          ownqxviTransformQuantFwd4x4_H264_16s(src, got, qp, &gotN, 1, scan, &gotLast, ms);
          SCOPED_TRACE("DC " + std::to_string(dc) + " multiplier " + std::to_string(m) + " QP " + std::to_string(qp) +
                       (ms ? "" : " built-in"));
          EXPECT_TRUE(SameSamples(want, got, 16));
          EXPECT_EQ(wantN, gotN);
          EXPECT_EQ(wantLast, gotLast);
        }
      }
}

TEST(Forward4x4Kernels, LevelLimitMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (uint8_t intra = 0; intra < 2; ++intra)
      for (const int64_t scanLo : {0, -5}) {
        // The sample range doubles every 6 QPs, as the quantiser step does: 16 at QP 0 and 4096 at
        // QP 51. With a fixed small range the high QPs would compare blocks of zeros.
        const int64_t lim = int64_t(16) << (qp / 6);
        // (block in place, scan ranks).
        const std::vector<TwinArg> args = {twinInOut<int16_t>(16).packed().values(-lim, lim),
                                           twinIn<int16_t>(16).packed().values(scanLo, scanLo == -5 ? -5 : 200)};
        auto run = [qp, intra](ownTransformQuantResidual_16sKernel* k) {
          return [=](const TwinCall& c) {
            // Both runs begin with 7 in the count and last position, so outputs that a kernel
            // leaves alone on overflow compare as equal.
            int8_t n = 7;
            uint8_t last = 7;
            const qxvStatus st = k(c.p<int16_t>(0), qp, &n, intra, c.p<int16_t>(1), &last);
            // Status and count can both be negative, so the three parts are joined with XOR. Sign
            // extension then flips higher bits in a reversible way and does not cover them.
            return (int64_t{st} << 32) ^ (int64_t{n} << 8) ^ last;
          };
        };
        ASSERT_TRUE(
            SweepTwins("TransformQuantResidual_16s QP " + std::to_string(qp) + " intra " + std::to_string(intra), args,
                       run(ownqxviTransformQuantResidual_H264_16s_scalar), run(ownqxviTransformQuantResidual_H264_16s),
                       rng, blockCoverage(qp)));
      }
}

// ---------------------------------------------------------------------------
// Round trips: the forward side by the library, the decoder side by the
// standard's equations (8.5.12) and by the library's own decoder exports

// One block of `bitDepth`-bit samples and its prediction: independent random
// samples, samples at the two ends of the range, or an original close to its
// prediction. x = orig - pred is the residual an encoder codes.
struct Block4x4 {
  int orig[16], pred[16];
  // The residual fits int16_t for the depths used here: 14-bit samples differ by at most 16383.
  int16_t x[16];
};

Block4x4 drawBlock(Rng& rng, int bitDepth) {
  // The distance for close blocks scales with the depth, an eighth of the sample range: 32 for 8
  // bits and 2048 for 14 bits.
  const int hi = (1 << bitDepth) - 1, near = 1 << (bitDepth - 3);
  const int kind = static_cast<int>(rng.range(0, 2));
  Block4x4 b;
  for (int i = 0; i < 16; ++i) {
    // The prediction is drawn before the original, because for kind 2 the original is placed
    // around it. The clamp then keeps the original a valid sample, so the residual stays one that
    // real video could produce.
    b.pred[i] = static_cast<int>(kind == 1 ? (rng.coin() ? hi : 0) : rng.range(0, hi));
    b.orig[i] = static_cast<int>(kind == 0   ? rng.range(0, hi)
                                 : kind == 1 ? (rng.coin() ? hi : 0)
                                             : std::clamp<int64_t>(b.pred[i] + rng.range(-near, near), 0, hi));
    b.x[i] = static_cast<int16_t>(b.orig[i] - b.pred[i]);
  }
  return b;
}

// The standard's residual of levels lv at quantiser qp with flat scaling
// (8.5.12, exact), and the range of its intermediate values.
template <class T>
ref::Range refResidual(const T* lv, int qp, int64_t r[16]) {
  // The levels are widened to 64 bits first, so the scaling and inverse transform are exact for
  // both 16-bit and 32-bit levels. The returned range lets a caller ask whether a 16-bit decoder
  // could have followed the same computation.
  int64_t c[16], d[16], ls[16];
  for (int i = 0; i < 16; ++i) c[i] = lv[i];
  ref::flatLevelScales(qp, ls);
  ref::scale4x4(c, qp, ls, nullptr, d);
  ref::Range range;
  ref::inverseTransform4x4(d, r, &range);
  return range;
}

// A decoder sets acFlag when a level other than the DC is non-zero.
template <class T>
int32_t acCoded(const T* lv) {
  // The loop starts at 1 to leave out the DC, so a block with nothing but a DC level gives 0, and
  // so does an empty one.
  for (int i = 1; i < 16; ++i)
    if (lv[i] != 0) return 1;
  return 0;
}

// Largest reconstruction error of the forward side at qp: in orthonormal
// units each coefficient is off by at most (1 - f) * Qstep (f = 1/3 intra,
// 1/6 inter), so a sample is off by at most 4 * (1 - f) * Qstep, plus the
// rounding of the integer transforms.
double quantisationBound(int qp, bool intra) { return 4.0 * (intra ? 2.0 / 3.0 : 5.0 / 6.0) * ref::qstep(qp) + 2.0; }

TEST(Forward4x4RoundTrip, ReconstructionStaysWithinTheQuantisationError) {
  // Forward transform and quantisation by the library, scaling and inverse
  // transform by the standard's equations.
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int intra = 0; intra < 2; ++intra) {
      // At QP 0 the H.264 quantiser step is 0.625, which gives 4 * 2/3 * 0.625 + 2 = 3.67 for
      // intra and 4 * 5/6 * 0.625 + 2 = 4.08 for inter. At QP 51 the step is 224 and the intra
      // bound is about 599.
      const double bound = quantisationBound(qp, intra);
      double worst = 0;
      for (int t = 0; t < 200; ++t) {
        // Residuals of 8-bit samples reach at most 36 * 255 = 9180 after the transform, so the
        // 16-bit coefficients do not wrap. A wrap would break the error bound.
        const auto x = randomBlock<int16_t>(rng, -255, 255);
        int16_t lv[16];
        int32_t n, last;
        ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s_C1(x.data(), lv, qp, &n, intra, kScan.data(), &last, nullptr),
                  qxvStatusOk);
        int64_t r[16];
        refResidual(lv, qp, r);
        // The error is measured on the residual itself, without a prediction or clipping to the
        // sample range, so clipping cannot hide a large error.
        for (int i = 0; i < 16; ++i) worst = std::max(worst, std::fabs(double(r[i] - x[i])));
      }
      EXPECT_LE(worst, bound) << "QP " << qp << (intra ? " intra" : " inter");
    }
}

TEST(Forward4x4RoundTrip, LibraryDecodersReconstructWithinTheQuantisationError) {
  // 8-bit samples: the 16-bit forward transform and quantisation with the
  // built-in multipliers, then both 8-bit decoder-side exports with their
  // built-in (flat) scales and byte steps of either sign: the
  // dequantise-transform-add export, and the dequantise, inverse-transform
  // and prediction-add export. Each reconstructs exactly the standard's
  // samples, leaves the standard's residual in the level block, and stays
  // within the quantisation error of the original.
  QXV_SEEDED_RNG(rng);
  // The three planes are created once and refilled for each block. Their steps of 7, -9 and 16
  // differ, so a decoder that mixed up the source and destination steps would read or write the
  // wrong rows.
  GuardedPlane<uint8_t> pred(4, 4, 7, qxvtest::kGuardPlacements[0]);
  GuardedPlane<uint8_t> dstA(4, 4, -9, qxvtest::kGuardPlacements[1]), dstB(4, 4, 16);
  for (int qp = 0; qp <= 51; ++qp)
    for (int intra = 0; intra < 2; ++intra) {
      SCOPED_TRACE("QP " + std::to_string(qp) + (intra ? " intra" : " inter"));
      double worst = 0;
      for (int t = 0; t < 200; ++t) {
        Block4x4 b;
        int16_t lv[16];
        int64_t r[16];
        // Levels that would take the standard's reconstruction beyond 16
        // bits (contrived blocks near QP 51 only) are outside what the 8-bit
        // decoder side follows: such a block is drawn again.
        do {
          b = drawBlock(rng, 8);
          int32_t n, last;
          ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s_C1(b.x, lv, qp, &n, intra, kScan.data(), &last, nullptr),
                    qxvStatusOk);
        } while (!refResidual(lv, qp, r).fits16());
        const int32_t ac = acCoded(lv);
        pred.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(b.pred[4 * y + x]); });
        // Both exports replace the levels with the residual in place, so each one gets its own
        // copy of lv.
        int16_t ca[16], cb[16];
        std::copy(lv, lv + 16, ca);
        std::copy(lv, lv + 16, cb);
        ASSERT_EQ(qxviDequantTransformResidualAndAdd_H264_16s_C1I(pred.origin(), ca, nullptr, dstA.origin(),
                                                                  pred.step(), dstA.step(), qp, ac),
                  qxvStatusOk);
        ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(pred.origin(), pred.step(), cb, nullptr,
                                                                dstB.origin(), dstB.step(), qp, ac, nullptr),
                  qxvStatusOk);
        for (int i = 0; i < 16; ++i) {
          // The expected sample is the prediction plus the exact residual, clipped to 8 bits: 250
          // + 12 becomes 255.
          const int64_t e = std::clamp<int64_t>(b.pred[i] + r[i], 0, 255);
          ASSERT_EQ(dstA.at(i % 4, i / 4), e) << "dequantise-transform-add, index " << i;
          ASSERT_EQ(dstB.at(i % 4, i / 4), e) << "prediction add, index " << i;
          // With the flag at 0 the test checks the samples but says nothing about what is left in
          // the level block.
          if (ac) {
            ASSERT_EQ(ca[i], r[i]) << "dequantise-transform-add residual, index " << i;
            ASSERT_EQ(cb[i], r[i]) << "prediction add residual, index " << i;
          }
          // Clipping cannot enlarge this error, because the original lies inside the sample range.
          // With an original of 250 and an unclipped result of 262, the error falls from 12 to 5,
          // so the bound for the residual also holds for samples.
          worst = std::max(worst, std::fabs(double(e - b.orig[i])));
        }
      }
      // The planes are checked once per QP and mode, after 200 blocks, so a stray write is
      // reported for that group and not for the block that caused it.
      ASSERT_TRUE(dstA.intact());
      ASSERT_TRUE(dstB.intact());
      EXPECT_LE(worst, quantisationBound(qp, intra));
    }
}

TEST(Forward4x4RoundTrip, HighDepthDecoderReconstructsWithinTheQuantisationError) {
  // 9- to 14-bit samples: the 16s32s forward transform and quantisation with
  // the built-in multipliers at every QP of the depth (0..51 + 6 x (depth -
  // 8)), then the high-depth dequantise, inverse-transform and prediction-add
  // export with its built-in scales and byte steps over 16-bit samples. The
  // reconstruction is exactly the standard's and stays within the
  // quantisation error of the original.
  QXV_SEEDED_RNG(rng);
  for (int bitDepth : {9, 10, 12, 14}) {
    // Steps are in bytes, so 2 * 4 leaves the prediction rows packed and 2 * 11 puts 7 unused
    // samples after each destination row. The low bits of the depth pick the guard placements, so
    // the pairing changes between depths.
    GuardedPlane<uint16_t> pred(4, 4, 2 * 4, qxvtest::kGuardPlacements[bitDepth & 1]);
    GuardedPlane<uint16_t> dst(4, 4, 2 * 11, qxvtest::kGuardPlacements[(bitDepth >> 1) & 1]);
    const int maxSample = (1 << bitDepth) - 1;
    // The range grows by 6 per extra bit, up to 57 for 9 bits and 87 for 14 bits, which is also
    // the upper limit the forward function accepts.
    for (int qp = 0; qp <= 51 + 6 * (bitDepth - 8); ++qp)
      for (int intra = 0; intra < 2; ++intra) {
        SCOPED_TRACE("depth " + std::to_string(bitDepth) + " QP " + std::to_string(qp) +
                     (intra ? " intra" : " inter"));
        double worst = 0;
        for (int t = 0; t < 60; ++t) {
          // Blocks are not drawn again here as in the 8-bit test: levels and residuals are 32 bits
          // wide, so the 16-bit check does not apply. At 14 bits the DC product reaches 16383 * 16
          // * 13107 = 3435711696, above 2^31 but below 2^32 even with rounding.
          const Block4x4 b = drawBlock(rng, bitDepth);
          int32_t lv[16], n, last;
          ASSERT_EQ(qxviTransformQuantFwd4x4_H264_16s32s_C1(b.x, lv, qp, &n, intra, kScan.data(), &last, nullptr),
                    qxvStatusOk);
          int64_t r[16];
          refResidual(lv, qp, r);
          // The flag and the reference residual have to be computed before the decoder call,
          // because that call overwrites lv with the residual.
          const int32_t ac = acCoded(lv);
          pred.forEach([&](int x, int y, uint16_t& v) { v = static_cast<uint16_t>(b.pred[4 * y + x]); });
          ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(
                        pred.origin(), static_cast<uint32_t>(pred.step()), lv, nullptr, dst.origin(),
                        static_cast<uint32_t>(dst.step()), qp, ac, bitDepth, nullptr),
                    qxvStatusOk);
          for (int i = 0; i < 16; ++i) {
            // The upper clip follows the depth: 511 for 9 bits and 16383 for 14 bits. A decoder
            // that ignored bitDepth would differ on blocks near the top of the range.
            const int64_t e = std::clamp<int64_t>(b.pred[i] + r[i], 0, maxSample);
            ASSERT_EQ(dst.at(i % 4, i / 4), e) << "index " << i;
            if (ac) {
              ASSERT_EQ(lv[i], r[i]) << "residual, index " << i;
            }
            worst = std::max(worst, std::fabs(double(e - b.orig[i])));
          }
        }
        ASSERT_TRUE(dst.intact());
        EXPECT_LE(worst, quantisationBound(qp, intra));
      }
  }
}

}  // namespace
