// 8-bit luma inter reconstruction: the three exports against the standard's
// reconstruction (8.5.12, 8.5.13, 8.5.14) of synthetic macroblocks at every
// QP, with random coded-block patterns and scaling-list weights; the
// built-in family equal to the caller-scale family with flat scales at every
// QP on any levels; the cursor moving by exactly the coded blocks; the bit
// layouts; the transform bypass; check orders with nothing written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mb_fixture.h"
#include "qxvmd.h"
#include "support/h264_ref_forward.h"

namespace {

using namespace recontest;

// Each randomised check starts from a Case, and reconstructs turns it into the expected samples
// and the packed coefficient stream in a single pass over the block bits. It then runs the export
// chosen by the family and compares status, cursor and samples, in that order. The stream holds
// only coded blocks in block order, so its length is also the distance the cursor has to move.
// Tests that need extreme levels, exact sample values or refused arguments call the exports
// directly with their own buffers.
enum class Family { BuiltIn, Scale4x4, Scale8x8 };

// The meaning of cbp depends on family: 4x4 block k is bit k + 1 in the built-in and 4x4 layouts,
// while 8x8 block b is bit b. The built-in family ignores weights and bypass, because its export
// has no parameter for either.
struct Case {
  Family family;
  int qp;
  uint32_t cbp;
  bool bypass;
  int weights[64];
};

// One macroblock: levels for every coded block, the expected samples and
// the packed stream; runs the export and checks samples and cursor.
::testing::AssertionResult reconstructs(const Case& c, Rng& rng, int step, Placement pl) {
  MbPlane mb(16, 16, 0, 0, step, pl);
  mb.plane.fillRandom(rng, 0, 255);
  // The random samples already in the plane act as the inter prediction. Residuals are added to
  // this copy in place, so an uncoded block is expected to keep its samples exactly.
  std::vector<int64_t> want = mb.block();  // 16 x 16 raster
  std::vector<int16_t> stream;
  std::vector<int16_t> scales;
  // All three conditions are needed. A bypass case at QP 1 or above, or in the built-in family, is
  // still expected to go through dequantisation and the transform.
  const bool lossless = c.bypass && c.qp == 0 && c.family != Family::BuiltIn;
  if (c.family != Family::Scale8x8) {
    int64_t ls[16];
    ref::levelScales4x4(c.qp, c.family == Family::BuiltIn ? nullptr : c.weights, ls);
    // The exports take 16-bit scales. Weights here stay at or below 64 and the 4x4 norm factors at
    // or below 29, so the largest value, 1856, survives the cast.
    for (int64_t v : ls) scales.push_back(static_cast<int16_t>(v));
    for (int k = 0; k < 16; ++k) {
      // A skipped block adds nothing to the stream, not even zeros. Padding it would make the
      // cursor check fail and shift the levels of later blocks.
      if (!((c.cbp >> (k + 1)) & 1)) continue;
      int64_t r[16];
      const std::vector<int16_t> b = block4x4(rng, true, lossless, c.qp, ls, nullptr, r);
      append(stream, b);
      for (int i = 0; i < 16; ++i) {
        // Turns a position inside the block into a raster index over 16-sample rows. For a block
        // at x 4, y 0, i = 5 is row 1, column 1 of the block, which gives 16 * 1 + 4 + 1 = 21.
        int64_t& s = want[static_cast<size_t>(16 * (lumaBlockY(k) + i / 4) + lumaBlockX(k) + i % 4)];
        s = ref::clip1(s + r[i], 8);
      }
    }
  } else {
    int64_t ls[64];
    ref::levelScales8x8(c.qp, c.weights, ls);
    for (int64_t v : ls) scales.push_back(static_cast<int16_t>(v));
    for (int b8 = 0; b8 < 4; ++b8) {
      if (!((c.cbp >> b8) & 1)) continue;
      int64_t lv[64], r[64];
      std::vector<int16_t> b(64);
      for (int k = 0; k < 64; ++k) {
        // Bypass levels reach 300 in magnitude, more than the 8-bit range, so the clamp is
        // exercised at both ends. Otherwise about a quarter of the positions get a level.
        lv[k] = lossless ? rng.range(-300, 300) : (rng.range(0, 3) == 0 ? rng.range(-40, 40) : 0);
        const int64_t d = ref::dequant8x8(lv[k], static_cast<int>(ls[k]), c.qp);
        // Drops levels whose dequantised value exceeds 128 in magnitude, which keeps the transform
        // sums small. At QP 12 with a scale of 320, level 6 gives (1920 + 8) >> 4 = 120 and stays,
        // while level 10 gives (3200 + 8) >> 4 = 200 and becomes 0. This must happen before the
        // level is stored and the residual computed, so that both use the same value.
        if (!lossless && (d > 128 || d < -128)) lv[k] = 0;
        b[static_cast<size_t>(k)] = static_cast<int16_t>(lv[k]);
      }
      if (lossless)
        for (int k = 0; k < 64; ++k) r[k] = lv[k];
      else
        ref::residual8x8(lv, c.qp, ls, r);
      append(stream, b);
      for (int i = 0; i < 64; ++i) {
        // Block b8 starts at row 8 * (b8 / 2) and column 8 * (b8 % 2). For b8 = 3 and i = 9 the
        // index is 16 * (8 + 1) + 8 + 1 = 153, which is row 9, column 9.
        int64_t& s = want[static_cast<size_t>(16 * (8 * (b8 / 2) + i / 8) + 8 * (b8 % 2) + i % 8)];
        s = ref::clip1(s + r[i], 8);
      }
    }
  }
  CoeffStream cs(stream);
  qxvStatus st;
  switch (c.family) {
    case Family::BuiltIn:
      st =
          qxviReconstructLumaInterMB_H264_16s8u_C1R(&cs.cursor, mb.mb(), mb.step(), c.cbp, static_cast<uint32_t>(c.qp));
      break;
    case Family::Scale4x4:
      st = qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&cs.cursor, mb.mb(), mb.step(), c.cbp, c.qp, scales.data(),
                                                        c.bypass);
      break;
    default:
      st = qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(&cs.cursor, mb.mb(), mb.step(), c.cbp, c.qp, scales.data(),
                                                        c.bypass);
      break;
  }
  if (st != qxvStatusOk) return ::testing::AssertionFailure() << "status " << st;
  // Checked before the samples, since a wrong cursor distance explains wrong samples in later
  // blocks better than the first differing sample would.
  if (cs.consumed() != cs.n)
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << " coefficients, coded " << cs.n;
  const std::vector<int64_t> got = mb.block();
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure()
             << "sample (" << i % 16 << ", " << i / 16 << "): expected " << want[i] << ", got " << got[i];
  return mb.plane.intact();
}

TEST(ReconstructLumaInter, MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (Family f : {Family::BuiltIn, Family::Scale4x4, Family::Scale8x8})
    for (int qp = 0; qp < 52; ++qp)
      for (int rep = 0; rep < 4; ++rep) {
        // The pattern is a full random 32-bit word, so bits outside the family's layout are often
        // set and must have no effect. Bypass is requested on the last repetition at every QP,
        // although it changes the expected result only at QP 0.
        Case c{f, qp, static_cast<uint32_t>(rng.u32()), rep == 3, {}};
        const bool flat = rep == 0;
        for (int& w : c.weights) w = flat ? 16 : static_cast<int>(rng.range(4, 64));
        // Steps of either sign; every export adds at signed offsets.
        const int steps[] = {16, 37, -16, -48};
        const std::string what = std::string(f == Family::BuiltIn    ? "built-in"
                                             : f == Family::Scale4x4 ? "4x4"
                                                                     : "8x8") +
                                 " QP " + std::to_string(qp) + " cbp " + std::to_string(c.cbp) +
                                 (c.bypass ? " bypass" : "");
        EXPECT_TRUE(reconstructs(c, rng, steps[rep], qxvtest::kGuardPlacements[rep & 1])) << what;
      }
}

// Bit layouts: bit k + 1 for 4x4 block k, bit b for 8x8 block b; a pattern
// without coded blocks reads and writes nothing.
TEST(ReconstructLumaInter, CodedBlockBitsSelectTheBlocks) {
  QXV_SEEDED_RNG(rng);
  for (Family f : {Family::BuiltIn, Family::Scale4x4, Family::Scale8x8}) {
    const uint32_t single = f == Family::Scale8x8 ? 4u : 16u;
    for (uint32_t i = 0; i < single; ++i) {
      // For i = 3 this codes 8x8 block 3 with the value 8, or 4x4 block 3 with the value 16.
      Case c{f, 20, f == Family::Scale8x8 ? 1u << i : 1u << (i + 1), false, {}};
      for (int& w : c.weights) w = 16;
      EXPECT_TRUE(reconstructs(c, rng, 16, Placement::guardAfter())) << "block " << i;
    }
    // Pairs of horizontally adjacent blocks (the built-in two-block path) and
    // vertical neighbours.
    for (uint32_t cbp : {0x6u, 0x6u << 8, 0xAu, 0x1FFFEu, 0x1FFFFu}) {
      // In the 4x4 layouts the patterns code blocks 0 and 1, blocks 8 and 9, blocks 0 and 2, then
      // all sixteen without and with the unused bit 0. In the 8x8 layout the same values select
      // blocks 1 and 2, none, 1 and 3, 1 to 3, and all four.
      Case c{f, 33, cbp, false, {}};
      for (int& w : c.weights) w = 16;
      EXPECT_TRUE(reconstructs(c, rng, 16, Placement::guardBefore())) << "cbp " << cbp;
    }
    // No coded block: bit 0 only (4x4 layouts), bits 4 and up (8x8 layout).
    for (uint32_t cbp : {0u, 1u, 0xFFFE0000u, 0x10u}) {
      // Bit 4 codes block 3 in the 4x4 layouts, so this value is not an empty pattern there. For
      // the same reason the next line skips bit 0 for the 8x8 layout, where it codes block 0.
      if (f != Family::Scale8x8 && cbp == 0x10u) continue;
      if (f == Family::Scale8x8 && cbp == 1u) continue;
      MbPlane mb(16, 16, 0, 0, 16, Placement::guardAfter());
      mb.plane.fillRandom(rng, 0, 255);
      const std::vector<uint8_t> before = mb.plane.snapshot();
      int16_t coeff[1] = {77};
      int16_t* cursor = coeff;
      const int16_t scales[64] = {16};
      const qxvStatus s = f == Family::BuiltIn
                              ? qxviReconstructLumaInterMB_H264_16s8u_C1R(&cursor, mb.mb(), 16, cbp, 30)
                          : f == Family::Scale4x4
                              ? qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&cursor, mb.mb(), 16, cbp, 30, scales, 0)
                              : qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(&cursor, mb.mb(), 16, cbp, 30, scales, 0);
      EXPECT_EQ(s, qxvStatusOk) << cbp;
      EXPECT_EQ(cursor, coeff) << cbp;
      EXPECT_EQ(mb.plane.snapshot(), before) << cbp;
    }
  }
}

// Built-in tables and caller scales 16 x normAdjust agree exactly at every
// QP, for any 16-bit levels (saturation and wrap included).
TEST(ReconstructLumaInter, BuiltInEqualsFlatCallerScalesAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 6; ++rep) {
      // Forcing bit 1 codes block 0 every time, so the level vector is never empty and each
      // comparison covers at least one residual.
      const uint32_t cbp = rng.u32() | 0x2u;
      int count = 0;
      for (int k = 0; k < 16; ++k) count += (cbp >> (k + 1)) & 1;
      // Full-range levels are usable here because the two exports are compared with each other,
      // not with the reference arithmetic.
      std::vector<int16_t> levels = rep < 2 ? ref::randomBlock<int16_t>(rng, -32768, 32767, 16 * count)
                                            : ref::mixedBlock<int16_t>(rng, 16 * count, 4, 3000);
      int64_t ls[16];
      ref::levelScales4x4(qp, nullptr, ls);
      int16_t scales[16];
      for (int i = 0; i < 16; ++i) scales[i] = static_cast<int16_t>(ls[i]);
      MbPlane a(16, 16, 0, 0, 16, Placement::aligned(0)), b(16, 16, 0, 0, 16, Placement::aligned(0));
      a.plane.fillRandom(rng, 0, 255);
      // Both planes must start with identical samples, otherwise the snapshots would differ
      // whatever the exports add.
      b.plane.copyFrom(a.plane);
      CoeffStream ca(levels), cb(levels);
      ASSERT_EQ(qxviReconstructLumaInterMB_H264_16s8u_C1R(&ca.cursor, a.mb(), 16, cbp, static_cast<uint32_t>(qp)),
                qxvStatusOk);
      ASSERT_EQ(qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&cb.cursor, b.mb(), 16, cbp, qp, scales, 0), qxvStatusOk);
      EXPECT_EQ(a.plane.snapshot(), b.plane.snapshot()) << "QP " << qp << " cbp " << cbp;
      EXPECT_EQ(ca.consumed(), cb.consumed());
    }
}

// Bypass needs both the flag and QP 0: QP 0 adds the levels unchanged, QP 1
// dequantises (a lone 64 at QP 1 with flat scales: (64 * 176 + 8) >> 4 =
// 704, residual (704 + 32) >> 6 = 11 on every sample).
TEST(ReconstructLumaInter, BypassOnlyAtQpZero) {
  for (int qp : {0, 1}) {
    // The lone level sits at the DC position. In the bypass it therefore changes only sample 0, to
    // 100 + 64 = 164, while the transform spreads it evenly over the block.
    int16_t levels[16] = {64};
    int16_t* cursor = levels;
    uint8_t mb[16 * 16];
    for (uint8_t& v : mb) v = 100;
    int64_t ls[16];
    ref::levelScales4x4(qp, nullptr, ls);
    int16_t scales[16];
    for (int i = 0; i < 16; ++i) scales[i] = static_cast<int16_t>(ls[i]);
    ASSERT_EQ(qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&cursor, mb, 16, 0x2, qp, scales, 1), qxvStatusOk);
    EXPECT_EQ(mb[0], qp == 0 ? 164 : 111);
    EXPECT_EQ(mb[1], qp == 0 ? 100 : 111);
    EXPECT_EQ(mb[16 * 3 + 3], qp == 0 ? 100 : 111);
    // This is the first sample of row 4, just below block 0, and shows that the addition stays
    // inside the coded block.
    EXPECT_EQ(mb[16 * 4], 100);
  }
}

TEST(ReconstructLumaInter, ChecksInOrderAndWritesNothingOnRefusal) {
  uint8_t plane[16 * 16];
  // Large enough for the QP 51 call, which consumes coefficients: 0xFFFF codes fifteen 4x4 blocks,
  // or 240 levels, and 0xF codes four 8x8 blocks, or 256.
  int16_t coeffs[64 * 4];
  const int16_t scales[64] = {};
  struct Call {
    const char* what;
    bool cursor, inner, plane, scales;
    int32_t qp;
    qxvStatus want;
  };
  // The null-pointer rows also carry QP 60, which is out of range, so their expected status proves
  // that pointers are checked before QP. The QP 51 row marks the last accepted value.
  const Call calls[] = {
      {"null cursor", false, true, true, true, 60, qxvStatusMissingPointer},
      {"null plane", true, true, false, true, 60, qxvStatusMissingPointer},
      {"null coefficient pointer", true, false, true, true, 60, qxvStatusMissingPointer},
      {"null level scales", true, true, true, false, 60, qxvStatusMissingPointer},
      {"QP 52", true, true, true, true, 52, qxvStatusRangeViolation},
      {"QP -1", true, true, true, true, -1, qxvStatusRangeViolation},
      {"QP 51", true, true, true, true, 51, qxvStatusOk},
  };
  for (int e = 0; e < 3; ++e)
    for (const Call& c : calls) {
      if (e == 0 && !c.scales) continue;  // the built-in export takes no scales
      // Refilled for every call because the accepted QP 51 call may change the samples, which
      // would spoil the untouched check of the next export's refusals.
      for (uint8_t& v : plane) v = 0x5A;
      for (int16_t& v : coeffs) v = 1000;
      int16_t* inner = c.inner ? coeffs : nullptr;
      int16_t** cursor = c.cursor ? &inner : nullptr;
      uint8_t* p = c.plane ? plane : nullptr;
      const int16_t* s = c.scales ? scales : nullptr;
      // For the built-in export the cast turns QP -1 into 0xFFFFFFFF, which has to be refused as
      // too large rather than as negative.
      qxvStatus st = e == 0
                         ? qxviReconstructLumaInterMB_H264_16s8u_C1R(cursor, p, 16, 0xFFFF, static_cast<uint32_t>(c.qp))
                     : e == 1 ? qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(cursor, p, 16, 0xFFFF, c.qp, s, 0)
                              : qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(cursor, p, 16, 0xF, c.qp, s, 0);
      EXPECT_EQ(st, c.want) << "export " << e << ": " << c.what;
      if (st != qxvStatusOk) {
        EXPECT_EQ(inner, c.inner ? coeffs : nullptr) << c.what;
        for (uint8_t v : plane) ASSERT_EQ(v, 0x5A) << c.what;
      }
    }
}

}  // namespace
