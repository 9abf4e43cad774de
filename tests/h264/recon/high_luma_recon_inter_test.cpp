// High-depth luma inter reconstruction: both entries against the standard's
// residuals (8.5.12, 8.5.13, exact) and Clip1 at every bit depth 8..14 and
// quantiser, with residuals far beyond the sample range; at bit depth 8
// equal to the 8-bit caller-scale exports; the clamp of extreme residuals;
// the coded-block layout and cursor accounting; check orders, with depths
// outside 8..14 refused.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "high_fixture.h"
#include "qxvmd.h"

namespace {

using namespace recontest;

// One call to check. The bypass flag matters to the expected result only at qp 0; at any other qp
// the reference dequantises as usual.
struct InterCase {
  bool eight;  // 8x8 transform
  int bitDepth, qp;
  uint32_t cbp;
  bool bypass;
};

// Takes the record by reference, so CheckOrder, which needs a null record, calls the exports
// directly.
qxvStatus callInter(bool eight, const qxvH264HighReconstructParams& r) {
  return eight ? qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(&r)
               : qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(&r);
}

::testing::AssertionResult reconstructs(const InterCase& c, Rng& rng, int stepBytes, Placement pl) {
  HighPlane mb(16, 16, 0, 0, stepBytes, pl);
  mb.plane.fillRandom(rng, 0, static_cast<uint16_t>(maxSample(c.bitDepth)));
  // Built after the random fill and before the call, since the export reconstructs in place and
  // the expected samples start from the same prediction.
  RefPlane want(mb, c.bitDepth);
  const bool lossless = c.bypass && c.qp == 0;
  std::vector<int64_t> ls;
  // The same scales in two forms: the 16-bit vector goes into the record, the 64-bit ls feeds the
  // reference arithmetic.
  const std::vector<int16_t> scales = highScales(rng, c.qp, c.eight ? 64 : 16, ls);
  std::vector<int32_t> stream;
  // Only coded blocks add levels, in block order and without gaps, so the stream holds 16 or 64
  // values for each coded block and none for the others.
  for (int k = 0; k < (c.eight ? 4 : 16); ++k) {
    if (!((c.cbp >> (c.eight ? k : k + 1)) & 1)) continue;
    int64_t r[64];
    if (c.eight) {
      append(stream, highBlock8x8(rng, lossless, c.qp, ls.data(), c.bitDepth, r));
      // The low bit of k picks the column and the next bit the row: block 2 lands at (0, 8), block
      // 3 at (8, 8).
      want.add(8 * (k & 1), 8 * (k >> 1), r, 8);
    } else {
      append(stream, highBlock4x4(rng, lossless, c.qp, ls.data(), nullptr, c.bitDepth, r));
      want.add(lumaBlockX(k), lumaBlockY(k), r, 4);
    }
  }
  HighStream cs(stream);
  const qxvH264HighReconstructParams rec = highRecord(mb, cs, scales, c.cbp, c.qp, c.bypass, c.bitDepth);
  const qxvStatus st = callInter(c.eight, rec);
  if (st != qxvStatusOk) return ::testing::AssertionFailure() << "status " << st;
  // Comparing with the full stream length catches an export that skips a coded block or reads an
  // uncoded one; with no coded block the cursor must stay where it was.
  if (cs.consumed() != cs.n) return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed();
  return want.matches(mb);
}

TEST(ReconstructLumaInterHigh, MatchesTheStandardAtEveryDepthAndQp) {
  QXV_SEEDED_RNG(rng);
  for (bool eight : {false, true})
    for (int depth = 8; depth <= 14; ++depth)
      for (int qp = 0; qp <= highMaxQp(51, depth); ++qp) {
        // The coin is tossed only at qp 0, the one quantiser where bypass changes the result.
        const InterCase c{eight, depth, qp, rng.u32(), qp == 0 && rng.coin()};
        // A step of 32 bytes is exactly 16 samples, so rows touch and a write past a row's end
        // lands in the next one; 52 bytes leave 10 samples between rows. The placement follows the
        // same parity of qp.
        EXPECT_TRUE(reconstructs(c, rng, qp % 2 ? 32 : 52, qxvtest::kGuardPlacements[qp & 1]))
            << (eight ? "8x8" : "4x4") << " depth " << depth << " qp " << qp << " cbp " << c.cbp
            << (c.bypass ? " bypass" : "");
      }
}

// At bit depth 8 each entry equals the 8-bit caller-scale export with the
// same level scales, levels and samples.
TEST(ReconstructLumaInterHigh, AtBitDepth8EqualsThe8BitExports) {
  QXV_SEEDED_RNG(rng);
  for (bool eight : {false, true})
    for (int qp = 0; qp <= 51; ++qp)
      for (bool bypass : {false, true}) {
        std::vector<int64_t> ls;
        const std::vector<int16_t> scales = highScales(rng, qp, eight ? 64 : 16, ls);
        const uint32_t cbp = rng.u32();
        // Held as 16-bit values because the 8-bit exports read such a stream; the high-depth
        // stream is a widened copy of it.
        std::vector<int16_t> levels;
        for (int k = 0; k < (eight ? 4 : 16); ++k) {
          if (!((cbp >> (eight ? k : k + 1)) & 1)) continue;
          int64_t lv[64];
          for (int i = 0; i < (eight ? 64 : 16); ++i) lv[i] = 0;
          // Under lossless bypass the levels are the residuals themselves, and +-300 exceeds the
          // 8-bit range, so both clamps are reached. With bypass set at a higher qp the ordinary
          // levels below are used, and both exports still receive the flag.
          if (bypass && qp == 0)
            for (int i = 0; i < (eight ? 64 : 16); ++i) lv[i] = rng.range(-300, 300);
          else if (eight)
            for (int i = 0; i < 64; ++i) {
              lv[i] = rng.range(0, 3) == 0 ? rng.range(-40, 40) : 0;
              // Levels that dequantise beyond +-128 are dropped. The 64 magnitudes then sum to at
              // most 64 * 128 = 8192 before the transform's gain, which keeps the comparison away
              // from results that depend on the width of the arithmetic.
              const int64_t d = ref::dequant8x8(lv[i], static_cast<int>(ls[static_cast<size_t>(i)]), qp);
              if (d > 128 || d < -128) lv[i] = 0;
            }
          else
            inRangeLevels(rng, qp, ls.data(), false, lv);
          for (int i = 0; i < (eight ? 64 : 16); ++i) levels.push_back(static_cast<int16_t>(lv[i]));
        }
        // Steps of 24 and 48 bytes are both 24 samples, so the two planes have the same layout.
        MbPlane p8(16, 16, 0, 0, 24, Placement::aligned(0));
        p8.plane.fillRandom(rng, 0, 255);
        HighPlane p16(16, 16, 0, 0, 48, Placement::aligned(0));
        p16.plane.forEach([&](int x, int y, uint16_t& s) { s = p8.plane.at(x, y); });
        CoeffStream s8(levels);
        HighStream s16(std::vector<int32_t>(levels.begin(), levels.end()));
        const qxvStatus a =
            eight ? qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 24, cbp, qp, scales.data(), bypass)
                  : qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 24, cbp, qp, scales.data(), bypass);
        const qxvStatus b = callInter(eight, highRecord(p16, s16, scales, cbp, qp, bypass, 8));
        EXPECT_EQ(a, b);
        // Both counts are in coefficients, not bytes, so they compare directly although the
        // elements differ in width.
        EXPECT_EQ(s8.consumed(), s16.consumed());
        bool same = true;
        p16.plane.forEach([&](int x, int y, uint16_t& s) { same = same && s == p8.plane.at(x, y); });
        EXPECT_TRUE(same) << (eight ? "8x8" : "4x4") << " qp " << qp << " cbp " << cbp << (bypass ? " bypass" : "");
      }
}

// A residual beyond the sample range acts as +-(2^B - 1), whatever its size:
// the bypass adds the 32-bit extremes without overflow.
TEST(ReconstructLumaInterHigh, ExtremeResidualsClampToTheSampleRange) {
  struct Row {
    int depth;
    uint16_t sample;
    int32_t residual;
    uint16_t want;
  };
  // Limiting the residual first gives the same sample as the exact sum: 5 + 1023 = 1028 clips to
  // 1023, and 1022 - 1023 = -1 clips to 0. The last three rows straddle the 8-bit limit: 200 + 56
  // = 256 clips to 255, 255 is reached exactly, 254 is untouched.
  const Row rows[] = {
      {10, 5, INT32_MAX, 1023},  {10, 1022, INT32_MIN, 0}, {10, 7, -1023, 0},     {10, 1023, -1023, 0},
      {10, 0, 1023, 1023},       {10, 100, 3, 103},        {14, 16383, 1, 16383}, {14, 9000, -9000, 0},
      {14, 1, INT32_MIN + 1, 0}, {8, 200, 56, 255},        {8, 200, 55, 255},     {8, 200, 54, 254},
  };
  for (bool eight : {false, true})
    for (const Row& r : rows) {
      HighPlane mb(16, 16, 0, 0, 32, Placement::guardAfter());
      mb.plane.fill(r.sample);
      // Every coefficient has the same value, so the check does not depend on the order in which
      // levels map to positions.
      std::vector<int32_t> values(eight ? 64 : 16, r.residual);
      HighStream cs(values);
      const std::vector<int16_t> scales(64, 16);
      // Pattern 1 for 8x8 and 2 for 4x4 both code block 0 alone. Sample (3, 3) lies inside it for
      // either transform, while (15, 15) belongs to an uncoded block and must keep its value.
      EXPECT_EQ(callInter(eight, highRecord(mb, cs, scales, eight ? 1u : 2u, 0, true, r.depth)), qxvStatusOk);
      EXPECT_EQ(mb.at(3, 3), r.want) << "depth " << r.depth << " sample " << r.sample << " residual " << r.residual;
      EXPECT_EQ(mb.at(15, 15), r.sample);
    }
}

// Any 32-bit levels and level scales at any valid quantiser: defined
// wrapping arithmetic (no undefined behaviour), samples within range.
TEST(ReconstructLumaInterHigh, ExtremeLevelsStayDefined) {
  QXV_SEEDED_RNG(rng);
  for (bool eight : {false, true})
    for (int depth : {8, 10, 14})
      for (int qp = 0; qp <= highMaxQp(51, depth); qp += 3) {
        // With every block coded, both transforms read 256 levels: 16 blocks of 16 or 4 blocks of
        // 64. The qp limits 51, 63 and 87 are multiples of 3, so the loop's step reaches the
        // highest quantiser at each depth.
        std::vector<int32_t> values(eight ? 256 : 256);
        for (int32_t& v : values) v = rng.coin() ? static_cast<int32_t>(rng.u32()) : (rng.coin() ? INT32_MIN : INT32_MAX);
        std::vector<int16_t> scales(64);
        // The narrowing cast lets negative scales through as well as the largest positive one.
        for (int16_t& s : scales) s = static_cast<int16_t>(rng.coin() ? rng.u32() : 32767u);
        HighPlane mb(16, 16, 0, 0, 32, Placement::guardAfter());
        mb.plane.fillRandom(rng, 0, static_cast<uint16_t>(maxSample(depth)));
        HighStream cs(values);
        EXPECT_EQ(callInter(eight, highRecord(mb, cs, scales, 0xFFFFFFFFu, qp, false, depth)), qxvStatusOk);
        EXPECT_EQ(cs.consumed(), 256);
        // Samples are unsigned, so the upper bound is enough: a negative result stored unclamped
        // would show up as a large value.
        mb.plane.forEach([&](int, int, uint16_t& s) { ASSERT_LE(s, maxSample(depth)); });
      }
}

// Which bits code which blocks: 4x4 bit k + 1 (bit 0 ignored), 8x8 bit b
// (bits 4 and up ignored); exactly the coded blocks change and are read.
TEST(ReconstructLumaInterHigh, CodedBlockLayout) {
  struct Row {
    bool eight;
    uint32_t cbp;
    int consumed;
    int x, y;  // the one changed block, or -1
  };
  // For 4x4, 0x5 sets bit 2, which is block 1 at (4, 0), and 0x20 sets bit 5, which is block 4 at
  // (8, 0), because blocks 0 to 3 fill the upper-left 8x8 first. For 8x8, 0xF4 leaves only bit 2
  // in use, block 2 at (0, 8).
  const Row rows[] = {{false, 0x1, 0, -1, -1},  {false, 0x5, 16, 4, 0},   {false, 0x10001, 16, 12, 12},
                      {false, 0x20, 16, 8, 0},     {false, 0xFFFE0001u, 0, -1, -1},   {true, 0x10, 0, -1, -1},  {true, 0xF4, 64, 0, 8},
                      {true, 0x8, 64, 8, 8},     {true, 0xFFFFFFF0u, 0, -1, -1}};
  for (const Row& r : rows) {
    HighPlane mb(16, 16, 0, 0, 32, Placement::guardAfter());
    mb.plane.fill(500);
    std::vector<int32_t> values(static_cast<size_t>(r.consumed), 7);
    HighStream cs(values);
    const std::vector<int16_t> scales(64, 16);
    EXPECT_EQ(callInter(r.eight, highRecord(mb, cs, scales, r.cbp, 0, true, 10)), qxvStatusOk);
    EXPECT_EQ(cs.consumed(), r.consumed) << "cbp " << r.cbp;
    const int n = r.eight ? 8 : 4;
    mb.plane.forEach([&](int x, int y, uint16_t& s) {
      // An x of -1 makes this false for every sample, so the whole plane must stay at 500;
      // elsewhere the bypassed residual gives 500 + 7 = 507.
      const bool inside = r.x >= 0 && x >= r.x && x < r.x + n && y >= r.y && y < r.y + n;
      ASSERT_EQ(s, inside ? 507 : 500) << "cbp " << r.cbp << " at " << x << ", " << y;
    });
  }
}

// Check order: record (-8), its pointers (-8), step below 1 (-14), qp below
// 0, above 51 + 6 (depth - 8), depth outside 8..14 (-11); nothing read or
// written on refusal.
TEST(ReconstructLumaInterHigh, CheckOrder) {
  struct Call {
    const char* what;
    int nulls;  // 1 record, 2 cursor, 3 inner, 4 plane, 5 scales
    int32_t step, qp;
    uint32_t depth;
    qxvStatus want;
  };
  // Rows with several faults pin the order, since the status shows which check came first. At
  // depth 40 the qp limit would be 51 + 6 * 32 = 243, so qp 60 is refused for its depth alone;
  // likewise qp 0 at depth 0, where the formula gives 3.
  const Call calls[] = {
      {"null record", 1, 0, -1, 0, qxvStatusMissingPointer},
      {"null cursor", 2, 0, -1, 0, qxvStatusMissingPointer},
      {"null inner", 3, 16, 0, 10, qxvStatusMissingPointer},
      {"null plane", 4, 16, 0, 10, qxvStatusMissingPointer},
      {"null scales", 5, 16, 0, 10, qxvStatusMissingPointer},
      {"step 0 before qp", 0, 0, -1, 10, qxvStatusBadRowStep},
      {"step -16", 0, -16, 0, 10, qxvStatusBadRowStep},
      {"qp -1", 0, 16, -1, 10, qxvStatusRangeViolation},
      {"depth 8 qp 51", 0, 16, 51, 8, qxvStatusOk},
      {"depth 8 qp 52", 0, 16, 52, 8, qxvStatusRangeViolation},
      {"depth 14 qp 87", 0, 16, 87, 14, qxvStatusOk},
      {"depth 14 qp 88", 0, 16, 88, 14, qxvStatusRangeViolation},
      {"depth 7", 0, 16, 0, 7, qxvStatusRangeViolation},
      {"depth 15", 0, 16, 0, 15, qxvStatusRangeViolation},
      {"depth 0", 0, 16, 0, 0, qxvStatusRangeViolation},
      {"depth 2^32 - 1", 0, 16, 0, 0xFFFFFFFFu, qxvStatusRangeViolation},
      {"depth 40 qp 60", 0, 16, 60, 40, qxvStatusRangeViolation},
  };
  for (bool eight : {false, true})
    for (const Call& c : calls) {
      std::vector<uint16_t> plane(16 * 16, 0x5A5A);
      std::vector<int32_t> coeffs(256, 1);
      // The record holds the address of this pointer, so any advance of the cursor is visible here
      // after the call.
      int32_t* inner = c.nulls == 3 ? nullptr : coeffs.data();
      const std::vector<int16_t> scales(64, 16);
      const qxvH264HighReconstructParams rec{c.nulls == 2 ? nullptr : &inner,
                                             c.nulls == 4 ? nullptr : plane.data(),
                                             c.step,
                                             0xFFFFFFFFu,
                                             c.qp,
                                             c.nulls == 5 ? nullptr : scales.data(),
                                             0,
                                             c.depth};
      const qxvStatus s = eight ? qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(c.nulls == 1 ? nullptr : &rec)
                                : qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(c.nulls == 1 ? nullptr : &rec);
      EXPECT_EQ(s, c.want) << c.what;
      // Accepted calls change the plane and the cursor, so only refusals, which are negative, go
      // on to the untouched checks.
      if (s >= 0) continue;
      EXPECT_EQ(inner, c.nulls == 3 ? nullptr : coeffs.data()) << c.what;
      for (uint16_t v : plane) ASSERT_EQ(v, 0x5A5A) << c.what;
      for (int32_t v : coeffs) ASSERT_EQ(v, 1) << c.what;
    }
}

}  // namespace
