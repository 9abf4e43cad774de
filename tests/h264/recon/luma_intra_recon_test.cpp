// 8-bit luma intra reconstruction: the four Intra4x4 and the two Intra16x16
// exports against a reference decoder written from the standard (8.3.1.2,
// 8.3.3 prediction; 8.5.10 DC, 8.5.12 blocks, 8.5.14 addition; the transform
// bypass passing the coefficients unchanged), with the library's
// substitutes and +11 rule for missing 4x4 neighbours and its edge-bit
// table; against the composition of the library's separate exports; the
// caller-scale forms equal to the built-in ones with flat scales at every
// QP; the -11 stop of a mode above 8 with earlier blocks kept; the DC-only
// rule without a 16-bit wrap; check orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mb_fixture.h"
#include "qxvmd.h"

namespace {

using namespace recontest;

// ---------------------------------------------------------------------------
// Intra4x4.

enum class Entry4x4 { Whole, Half, Whole4x4, Half4x4 };
// The strings follow the enumerator order, which the tests also rely on when they cast 0 to 3 to
// Entry4x4.
const char* name(Entry4x4 e) {
  static const char* const n[] = {"IntraMB", "IntraHalfMB", "Intra4x4MB", "IntraHalf4x4MB"};
  return n[static_cast<int>(e)];
}
// The half entries handle blocks 0 to 7 only and number their cbp bits from 0 instead of 1.
bool half(Entry4x4 e) { return e == Entry4x4::Half || e == Entry4x4::Half4x4; }
// Only these entries receive level scales and the bypass flag; for the other two the reference
// ignores both the weights and the flag of a case.
bool callerScale(Entry4x4 e) { return e == Entry4x4::Whole4x4 || e == Entry4x4::Half4x4; }

// One set of export arguments, shared by all four entries so that a test can run the same case
// through different exports by changing only the entry.
struct Case4x4 {
  Entry4x4 entry;
  // One mode per 4x4 block in decoding order; a half entry uses the first eight. Signed, so that a
  // test can also pass -1.
  int32_t modes[16];
  // One bit per block. Whole entries: bit 1 for block 0 up to bit 16 for block 15. Half entries:
  // bit 0 for block 0 up to bit 7. Random cases fill the remaining bits too, and the reference
  // ignores them.
  uint32_t cbp;
  uint32_t qp;
  // A set bit marks a missing neighbour, so 0 means that the macroblock has all of them.
  uint8_t edges;
  // Scaling-list weights from which the reference derives the level scales; 16 everywhere is the
  // flat list.
  int weights[16];
  bool bypass;
};

// Evens out the different signatures: the built-in half export takes unsigned modes and a signed
// QP, the other three the reverse. The scales reach only the caller-scale entries, so callers may
// pass them for any case.
qxvStatus call(const Case4x4& c, MbPlane& mb, int16_t** cursor, const int16_t* scales) {
  switch (c.entry) {
    case Entry4x4::Whole:
      return qxviReconstructLumaIntraMB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.modes, c.cbp, c.qp, c.edges);
    case Entry4x4::Half: {
      uint32_t modes[8];
      // The conversion keeps a bad mode bad: -1 becomes 0xFFFFFFFF, still above 8.
      for (int k = 0; k < 8; ++k) modes[k] = static_cast<uint32_t>(c.modes[k]);
      return qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), modes, c.cbp,
                                                           static_cast<int32_t>(c.qp), c.edges);
    }
    case Entry4x4::Whole4x4:
      return qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.modes, c.cbp, c.qp, c.edges,
                                                          scales, c.bypass);
    default:
      return qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.modes, c.cbp, c.qp, c.edges,
                                                              scales, c.bypass);
  }
}

// The reference: block by block, stopping at a mode above 8 (nothing of that
// block written, the cursor unchanged).
::testing::AssertionResult reconstructs4x4(const Case4x4& c, Rng& rng, int step, Placement pl) {
  MbPlane mb(16, 16, 1, 4, step, pl);
  mb.plane.fillRandom(rng, 0, 255);
  // Taken after the fill and before the export runs, so the reference starts from the same
  // samples, neighbours included.
  RefPlane want(mb);
  // Bypass counts only at QP 0. A case with the flag set at any other QP is expected to dequantise
  // as usual, which the random flag in case4x4 exercises.
  const bool lossless = callerScale(c.entry) && c.bypass && c.qp == 0;
  int64_t ls[16];
  // Null weights stand for the flat list, which is what the built-in exports have to match.
  ref::levelScales4x4(static_cast<int>(c.qp), callerScale(c.entry) ? c.weights : nullptr, ls);
  std::vector<int16_t> scales(ls, ls + 16), stream;
  qxvStatus wantStatus = qxvStatusOk;
  const int blocks = half(c.entry) ? 8 : 16, bitOffset = half(c.entry) ? 0 : 1;
  bool stopped = false;
  for (int k = 0; k < blocks; ++k) {
    // Compared as unsigned, so a negative mode stops the macroblock just as 9 does.
    if (static_cast<uint32_t>(c.modes[k]) > 8) {
      // Replaces a default-prediction warning that an earlier block may have left: the stop has
      // priority over the warning.
      wantStatus = qxvStatusRangeViolation;
      stopped = true;
      break;
    }
    const int x = lumaBlockX(k), y = lumaBlockY(k), mode = c.modes[k];
    const int avail = availability4x4(k, c.edges);
    int pred[16];
    // The neighbours come from the reference plane as it stands now, with the residuals of earlier
    // blocks already added. Prediction and residual must therefore alternate block by block;
    // predicting all blocks first would give different samples.
    qxvtest::intraref::intra4x4(mode, substitute4x4(want.neighbours(x, y, 8, 4), avail), avail & 1, avail & 2, 8, pred);
    // A warning does not end the loop. The block is still predicted from substitutes, and the
    // status stays a warning unless a later mode stops the macroblock.
    if (warns4x4(mode, avail)) wantStatus = qxvStatusDefaultPrediction;
    // Stored before the cbp test, because an uncoded block keeps its bare prediction.
    want.put(x, y, 4, 4, pred);
    // For a whole entry block 5 looks at bit 6, for a half entry at bit 5. An uncoded block adds
    // nothing to the stream, so the export must not read coefficients for it.
    if (!((c.cbp >> (k + bitOffset)) & 1)) continue;
    int64_t r[16];
    // Draws the levels and computes the residual r they stand for in one step; appending in loop
    // order gives the order in which the export has to read them.
    const std::vector<int16_t> b = block4x4(rng, true, lossless, static_cast<int>(c.qp), ls, nullptr, r);
    append(stream, b);
    want.add(x, y, r);
  }
  // After a stop the stream holds only the earlier blocks: reading on faults.
  CoeffStream cs(stream);
  const qxvStatus st = call(c, mb, &cs.cursor, scales.data());
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  // After a stop the cursor must be back at the start even if earlier blocks were coded: with
  // three coded blocks before it, 48 coefficients were used but the expected movement is 0.
  if (cs.consumed() != (stopped ? 0 : cs.n))
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << (stopped ? " after a stop" : "");
  // Runs for every status, so warnings and stops also have their samples checked.
  return want.matches(mb);
}

// Draws a case that is valid apart from what the caller changes afterwards: modes 0 to 8, either
// flat weights or weights from 4 to 64, and any cbp.
Case4x4 case4x4(Entry4x4 e, Rng& rng, uint32_t qp, uint8_t edges) {
  // Braced initialisers are evaluated left to right, so the cbp is drawn before the bypass flag
  // and a seed repeats the same case.
  Case4x4 c{e, {}, rng.u32(), qp, edges, {}, rng.coin()};
  const bool flat = rng.coin();
  for (int& w : c.weights) w = flat ? 16 : static_cast<int>(rng.range(4, 64));
  for (int32_t& m : c.modes) m = static_cast<int32_t>(rng.range(0, 8));
  return c;
}

// Every mode at every block for every combination of the four edge bits.
TEST(ReconstructLumaIntra4x4, EveryModeAtEveryBlockForEveryEdgeCombination) {
  QXV_SEEDED_RNG(rng);
  for (int e = 0; e < 4; ++e)
    for (int edges = 0; edges < 16; ++edges)
      for (int rot = 0; rot < 9; ++rot) {
        // Spreads the four loop bits over the edge bits 1, 4, 16 and 32. Odd rotations also set
        // the other four bits of the byte: edges 5 gives 1 + 16 = 17, or 17 + 202 = 219 when the
        // rotation is odd.
        const uint8_t bits = static_cast<uint8_t>((edges & 1 ? 1 : 0) | (edges & 2 ? 4 : 0) | (edges & 4 ? 16 : 0) |
                                                  (edges & 8 ? 32 : 0) | (rot & 1 ? 2 | 8 | 64 | 128 : 0));
        Case4x4 c = case4x4(static_cast<Entry4x4>(e), rng, static_cast<uint32_t>(rng.range(0, 51)), bits);
        // Over the nine rotations each block meets each mode exactly once; block 15 at rotation 4
        // gets 19 % 9 = 1.
        for (int k = 0; k < 16; ++k) c.modes[k] = (k + rot) % 9;
        // 21 is 16 + 1 + 4, the sizes given to MbPlane, so these rows are packed and start at odd
        // offsets. Rotations 0, 3 and 6 use it, which covers both guard placements.
        const int step = rot % 3 == 0 ? 21 : 48;
        EXPECT_TRUE(reconstructs4x4(c, rng, step, qxvtest::kGuardPlacements[rot & 1]))
            << name(c.entry) << " edges " << int(bits) << " rotation " << rot << " QP " << c.qp << " cbp " << c.cbp;
      }
}

TEST(ReconstructLumaIntra4x4, MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int e = 0; e < 4; ++e)
    for (uint32_t qp = 0; qp < 52; ++qp)
      for (int rep = 0; rep < 2; ++rep) {
        // The edge byte is drawn from its full range, so one case may mix real edge bits with the
        // others.
        Case4x4 c = case4x4(static_cast<Entry4x4>(e), rng, qp, static_cast<uint8_t>(rng.range(0, 255)));
        // Every export adds at signed offsets; the built-in half export
        // refuses steps below 1.
        const int step = rep == 0 || c.entry == Entry4x4::Half ? 29 : -32;
        EXPECT_TRUE(reconstructs4x4(c, rng, step, qxvtest::kGuardPlacements[rep]))
            << name(c.entry) << " QP " << qp << " cbp " << c.cbp << (c.bypass ? " bypass" : "");
      }
}

// A mode above 8 (as unsigned) at block j stops every export there: blocks
// before j reconstructed, block j untouched, the cursor unchanged.
TEST(ReconstructLumaIntra4x4, ModeAboveEightStopsAtItsBlock) {
  QXV_SEEDED_RNG(rng);
  for (int e = 0; e < 4; ++e)
    for (int j : {0, 3, 7, 12, 15})
      for (int32_t bad : {9, -1, 1000}) {
        Case4x4 c = case4x4(static_cast<Entry4x4>(e), rng, 30, 0);
        if (half(c.entry) && j > 7) continue;
        c.modes[j] = bad;
        // Codes every block, so each block before j reads 16 coefficients and the unchanged cursor
        // is a real test for every j above 0.
        c.cbp = 0xFFFFFFFFu;
        EXPECT_TRUE(reconstructs4x4(c, rng, 24, Placement::guardAfter())) << name(c.entry) << " block " << j;
      }
}

// The caller-scale exports with flat scales equal the built-in ones at
// every QP, for any levels.
TEST(ReconstructLumaIntra4x4, FlatCallerScalesEqualBuiltIn) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 52; ++qp)
    for (bool halfMb : {false, true}) {
      Case4x4 c = case4x4(halfMb ? Entry4x4::Half : Entry4x4::Whole, rng, qp, static_cast<uint8_t>(rng.range(0, 63)));
      // The stream needs 16 levels for each block that the export will read, so the count uses the
      // same bit offset as the export: 0 for half, 1 for whole.
      int coded = 0;
      for (int k = 0; k < (halfMb ? 8 : 16); ++k) coded += (c.cbp >> (k + (halfMb ? 0 : 1))) & 1;
      // The full 16-bit range is possible here because no reference is involved: the two exports
      // only have to agree with each other, also where values saturate or wrap.
      const std::vector<int16_t> levels = ref::randomBlock<int16_t>(rng, -32768, 32767, 16 * coded);
      int64_t ls[16];
      ref::levelScales4x4(static_cast<int>(qp), nullptr, ls);
      const std::vector<int16_t> scales(ls, ls + 16);
      std::vector<uint8_t> result[2];
      for (int family = 0; family < 2; ++family) {
        // Seeded anew for each family, so both exports start from identical planes without drawing
        // from the test's own generator.
        Rng planes(5);
        MbPlane mb(16, 16, 1, 4, 32, Placement::aligned(0));
        mb.plane.fillRandom(planes, 0, 255);
        CoeffStream cs(levels);
        Case4x4 k = c;
        k.entry = family ? (halfMb ? Entry4x4::Half4x4 : Entry4x4::Whole4x4) : c.entry;
        // Without this a case at QP 0 with the flag set would take the bypass in the caller-scale
        // export, which the built-in one does not have.
        k.bypass = false;
        const qxvStatus s = call(k, mb, &cs.cursor, scales.data());
        result[family] = mb.plane.snapshot();
        // The low bytes of the status and of the coefficient count follow the samples, so one
        // comparison covers all three.
        result[family].push_back(static_cast<uint8_t>(s));
        result[family].push_back(static_cast<uint8_t>(cs.consumed()));
      }
      EXPECT_EQ(result[0], result[1]) << (halfMb ? "half" : "whole") << " QP " << qp;
    }
}

// The whole-macroblock exports equal the library's separate exports: the 4x4
// prediction of each block with the tabulated availability, then the
// dequantise-transform-add of a coded block (built-in, or caller scales).
TEST(ReconstructLumaIntra4x4, EqualsTheSeparateExports) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 52; ++qp)
    for (bool scaled : {false, true}) {
      Case4x4 c =
          case4x4(scaled ? Entry4x4::Whole4x4 : Entry4x4::Whole, rng, qp, static_cast<uint8_t>(rng.range(0, 63)));
      // The separate path below always dequantises, so the whole export must do so too, also at QP
      // 0.
      c.bypass = false;
      int64_t ls[16];
      ref::levelScales4x4(static_cast<int>(qp), c.weights, ls);
      const std::vector<int16_t> scales(ls, ls + 16);
      std::vector<int16_t> levels;
      std::vector<std::vector<int16_t>> perBlock(16);
      for (int k = 0; k < 16; ++k)
        if ((c.cbp >> (k + 1)) & 1) {
          int64_t lv[16];
          // The assignment keeps the levels of the block for the separate exports and passes the
          // same values on to the joint stream. An uncoded block leaves its entry empty, which the
          // loop below uses as the coded test.
          append(levels, perBlock[static_cast<size_t>(k)] = inRangeLevels(rng, static_cast<int>(qp), ls, false, lv));
        }
      // Equal seeds give a and b the same samples: a goes through the whole export, b through the
      // separate ones.
      Rng p1(3), p2(3);
      MbPlane a(16, 16, 1, 4, 32, Placement::aligned(0)), b(16, 16, 1, 4, 32, Placement::aligned(0));
      a.plane.fillRandom(p1, 0, 255);
      b.plane.fillRandom(p2, 0, 255);
      CoeffStream cs(levels);
      const qxvStatus s = call(c, a, &cs.cursor, scales.data());
      qxvStatus want = qxvStatusOk;
      for (int k = 0; k < 16; ++k) {
        uint8_t* blk = b.mb() + lumaBlockY(k) * 32 + lumaBlockX(k);
        // Must run after the residual of the previous block has been added to b, as its neighbours
        // may lie in that block. One warning from any block is enough for the whole macroblock to
        // report it.
        if (qxviPredictIntra_4x4_H264_8u_C1IR(blk, 32, static_cast<uint32_t>(c.modes[k]),
                                              availability4x4(k, c.edges)) == qxvStatusDefaultPrediction)
          want = qxvStatusDefaultPrediction;
        std::vector<int16_t>& lv = perBlock[static_cast<size_t>(k)];
        // Nothing was drawn for this block, so its prediction is the final result.
        if (lv.empty()) continue;
        // Works in place on the prediction just written. The null DC pointer makes level 0 come
        // from the block itself, and the 1 says that the block has further coefficients.
        ASSERT_EQ(scaled ? qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(blk, 32, lv.data(), nullptr, blk, 32,
                                                                         static_cast<int32_t>(qp), 1, scales.data())
                         : qxviDequantTransformResidualAndAdd_H264_16s_C1I(blk, lv.data(), nullptr, blk, 32, 32,
                                                                           static_cast<int32_t>(qp), 1),
                  qxvStatusOk);
      }
      EXPECT_EQ(s, want) << "QP " << qp;
      EXPECT_EQ(a.plane.snapshot(), b.plane.snapshot()) << "QP " << qp << (scaled ? " caller scales" : "");
    }
}

// ---------------------------------------------------------------------------
// Intra16x16.

struct Case16 {
  bool callerScale;
  // Modes 0 to 3 are vertical, horizontal, DC and plane. Bit 0 of cbp stands for the block of 16
  // DC levels and bits 1 to 16 for the blocks, so unlike Intra4x4 all 17 low bits matter.
  uint32_t mode, cbp, qp;
  uint8_t edges;
  int weights[16];
  bool bypass;
};

// The built-in export takes neither scales nor bypass, so both are dropped for it.
qxvStatus call16(const Case16& c, MbPlane& mb, int16_t** cursor, const int16_t* scales) {
  return c.callerScale
             ? qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.mode, c.cbp, c.qp, c.edges,
                                                               scales, c.bypass)
             : qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.mode, c.cbp, c.qp, c.edges);
}

::testing::AssertionResult reconstructs16(const Case16& c, Rng& rng, int step, Placement pl) {
  MbPlane mb(16, 16, 1, 0, step, pl);
  mb.plane.fillRandom(rng, 0, 255);
  RefPlane want(mb);
  // The edge bits mark what is missing, hence the negation. Bit 32, the upper right, is not looked
  // at since no 16x16 mode reads those samples.
  const bool upper = !(c.edges & 4), left = !(c.edges & 1), corner = !(c.edges & 16);
  qxvStatus wantStatus = qxvStatusOk;
  // Vertical needs the row above, horizontal the left column and plane both plus the corner. DC is
  // never refused, because it averages whatever is present.
  if ((c.mode == 0 && !upper) || (c.mode == 1 && !left) || (c.mode == 3 && !(upper && left && corner)))
    wantStatus = qxvStatusNeighbourUnavailable;
  else if (c.mode > 3)
    wantStatus = qxvStatusRangeViolation;
  const bool lossless = c.callerScale && c.bypass && c.qp == 0;
  int64_t ls[16];
  ref::levelScales4x4(static_cast<int>(c.qp), c.callerScale ? c.weights : nullptr, ls);
  std::vector<int16_t> scales(ls, ls + 16), stream;
  // With none of the 17 bits set the macroblock is prediction only and the cursor stays. Higher
  // bits do not count, though random cases set them.
  const bool residual = wantStatus == qxvStatusOk && (c.cbp & 0x1FFFF);
  // On refusal the reference plane is left alone, so the final comparison proves that the export
  // wrote nothing.
  if (wantStatus == qxvStatusOk) {
    int pred[256];
    qxvtest::intraref::intra16x16(static_cast<int>(c.mode), want.neighbours(0, 0, 16, 16), upper, left, 8, pred);
    want.put(0, 0, 16, 16, pred);
  }
  // Stays zero when the DC block is not coded, which gives every 4x4 block an external DC of 0.
  int64_t dc[16] = {};
  if (c.cbp & 1) {
    const int q = static_cast<int>(c.qp) / 6;
    // Keeps the transformed DC within 8192 even if all 16 levels add up. At QP 0 with flat weights
    // ls[0] is 160 and the limit 524288 / 2560 = 204; at QP 51 it is 524288 / 917504 = 0, so every
    // DC level is zero there.
    const int64_t limit = lossless ? 300 : std::max<int64_t>(0, 8192 * 64 / (16 * ls[0] << q));
    const std::vector<int16_t> levels = ref::randomBlock<int16_t>(rng, -limit, limit, 16);
    append(stream, levels);
    // Under bypass the levels are the DC residuals themselves, with no transform or scaling.
    if (lossless)
      for (int i = 0; i < 16; ++i) dc[i] = levels[static_cast<size_t>(i)];
    else
      ref::lumaDC(ref::widen(levels).data(), static_cast<int>(c.qp), ls[0], dc);
  }
  // Runs for refused cases as well: the stream is then filled but must stay unread, which the
  // cursor check confirms.
  for (int k = 0; k < 16; ++k) {
    const int x = lumaBlockX(k), y = lumaBlockY(k);
    // The DC values lie in raster order while k follows decoding order. Block 2 sits at (0, 4) and
    // takes dc[4]; block 4 sits at (8, 0) and takes dc[2].
    const int64_t d = dc[4 * (y / 4) + x / 4];
    int64_t r[16];
    append(stream, block4x4(rng, (c.cbp >> (k + 1)) & 1, lossless, static_cast<int>(c.qp), ls, &d, r));
    // Uncoded blocks are added too, since their DC alone may give a residual.
    if (residual) want.add(x, y, r);
  }
  CoeffStream cs(stream);
  const qxvStatus st = call16(c, mb, &cs.cursor, scales.data());
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  if (cs.consumed() != (residual ? cs.n : 0))
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << " of " << cs.n;
  return want.matches(mb);
}

TEST(ReconstructLumaIntra16x16, MatchesTheStandardForEveryModeEdgeAndQp) {
  QXV_SEEDED_RNG(rng);
  for (bool scaled : {false, true})
    for (uint32_t qp = 0; qp < 52; ++qp)
      for (uint32_t mode = 0; mode < 5; ++mode) {
        Case16 c{scaled, mode, rng.u32(), qp, static_cast<uint8_t>(rng.range(0, 255)), {}, rng.coin()};
        const bool flat = rng.coin();
        for (int& w : c.weights) w = flat ? 16 : static_cast<int>(rng.range(4, 64));
        if (qp % 4 == 0) c.cbp &= ~0x1FFFEu;  // DC block only
        // Odd QPs run with a negative step, even ones with the packed step 17 = 16 + 1.
        EXPECT_TRUE(reconstructs16(c, rng, qp & 1 ? -40 : 17, qxvtest::kGuardPlacements[qp & 1]))
            << (scaled ? "caller scales" : "built-in") << " QP " << qp << " mode " << mode << " edges " << int(c.edges)
            << " cbp " << c.cbp << (c.bypass ? " bypass" : "");
      }
}

// Both exports equal the library's separate exports in range: the 16x16
// prediction, the luma DC transform, then one dequantise-transform-add per
// block with its DC value.
TEST(ReconstructLumaIntra16x16, EqualsTheSeparateExports) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 52; ++qp)
    for (bool scaled : {false, true}) {
      // Bit 0 is forced on because the separate path always runs the DC transform.
      const uint32_t cbp = rng.u32() | 1u, mode = static_cast<uint32_t>(rng.range(0, 3));
      int64_t ls[16];
      ref::levelScales4x4(static_cast<int>(qp), nullptr, ls);
      const std::vector<int16_t> scales(ls, ls + 16);
      const int q = static_cast<int>(qp) / 6;
      const int64_t dcLimit = std::max<int64_t>(0, 4096 * 64 / (16 * ls[0] << q));
      // At QP 0 this is 24000 / 464 = 51. At high QPs the division gives 0 and the lower bound of
      // 1 keeps some nonzero levels.
      const int64_t acLimit = std::max<int64_t>(1, 1500 * 16 / (464 << q));
      // The stream starts with the DC block; the coded blocks follow in decoding order.
      std::vector<int16_t> dcLevels = ref::randomBlock<int16_t>(rng, -dcLimit, dcLimit, 16), stream = dcLevels;
      std::vector<std::vector<int16_t>> ac(16);
      for (int k = 0; k < 16; ++k)
        if ((cbp >> (k + 1)) & 1)
          append(stream, ac[static_cast<size_t>(k)] = ref::randomBlock<int16_t>(rng, -acLimit, acLimit, 16));
      Rng p1(11), p2(11);
      MbPlane a(16, 16, 1, 0, 32, Placement::aligned(0)), b(16, 16, 1, 0, 32, Placement::aligned(0));
      a.plane.fillRandom(p1, 0, 255);
      b.plane.fillRandom(p2, 0, 255);
      CoeffStream cs(stream);
      const Case16 c{scaled, mode, cbp, qp, 0, {}, false};
      ASSERT_EQ(call16(c, a, &cs.cursor, scales.data()), qxvStatusOk);
      // In this mask a set bit means present, the opposite of the edge byte, so it corresponds to
      // the edges 0 given to the joint export.
      ASSERT_EQ(qxviPredictIntra_16x16_H264_8u_C1IR(b.mb(), 32, mode, 1 | 2 | 32), qxvStatusOk);
      int16_t dc[16];
      // A copy, because the DC transform works in place.
      std::copy(dcLevels.begin(), dcLevels.end(), dc);
      ASSERT_EQ(scaled ? qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(dc, static_cast<int32_t>(qp), scales.data())
                       : qxviTransformDequantLumaDC_H264_16s_C1I(dc, static_cast<int32_t>(qp)),
                qxvStatusOk);
      for (int k = 0; k < 16; ++k) {
        const int x = lumaBlockX(k), y = lumaBlockY(k);
        uint8_t* blk = b.mb() + y * 32 + x;
        int16_t levels[16] = {};
        std::copy(ac[static_cast<size_t>(k)].begin(), ac[static_cast<size_t>(k)].end(), levels);
        // An uncoded block passes zero levels and the flag 0, so only its DC is added.
        const int coded = !ac[static_cast<size_t>(k)].empty();
        // The external DC takes the place of level 0, and is indexed by block position as in
        // reconstructs16.
        const int16_t* d = dc + 4 * (y / 4) + x / 4;
        ASSERT_EQ(scaled ? qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(blk, 32, levels, d, blk, 32,
                                                                         static_cast<int32_t>(qp), coded, scales.data())
                         : qxviDequantTransformResidualAndAdd_H264_16s_C1I(blk, levels, d, blk, 32, 32,
                                                                           static_cast<int32_t>(qp), coded),
                  qxvStatusOk);
      }
      EXPECT_EQ(a.plane.snapshot(), b.plane.snapshot()) << "QP " << qp << (scaled ? " caller scales" : "");
    }
}

// The built-in and the flat caller-scale export agree at every QP (DC
// levels in range, any AC levels).
TEST(ReconstructLumaIntra16x16, FlatCallerScalesEqualBuiltIn) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 52; ++qp) {
    const uint32_t cbp = rng.u32(), mode = 2;
    int64_t ls[16];
    ref::levelScales4x4(static_cast<int>(qp), nullptr, ls);
    const std::vector<int16_t> scales(ls, ls + 16);
    int coded = 0;
    for (int k = 0; k < 16; ++k) coded += (cbp >> (k + 1)) & 1;
    const int64_t dcLimit = std::max<int64_t>(0, 4096 * 64 / (16 * ls[0] << (qp / 6)));
    std::vector<int16_t> stream;
    // The DC levels come first and only when bit 0 is set; otherwise the export would take them
    // for the first coded block.
    if (cbp & 1) stream = ref::randomBlock<int16_t>(rng, -dcLimit, dcLimit, 16);
    append(stream, ref::randomBlock<int16_t>(rng, -32768, 32767, 16 * coded));
    std::vector<uint8_t> result[2];
    for (int family = 0; family < 2; ++family) {
      Rng planes(13);
      MbPlane mb(16, 16, 1, 0, 16, Placement::aligned(0));
      mb.plane.fillRandom(planes, 0, 255);
      CoeffStream cs(stream);
      ASSERT_EQ(call16({family == 1, mode, cbp, qp, 0, {}, false}, mb, &cs.cursor, scales.data()), qxvStatusOk);
      result[family] = mb.plane.snapshot();
      result[family].push_back(static_cast<uint8_t>(cs.consumed()));
    }
    EXPECT_EQ(result[0], result[1]) << "QP " << qp << " cbp " << cbp;
  }
}

// DC-only blocks add (dc + 32) >> 6 formed without a 16-bit wrap: a DC
// value of 32767 takes a zero prediction to 255. Built-in QP 51: a lone 40
// spreads to all 16 DC values, 40 * 896 saturates to 32767. Caller scales
// at QP 36 (scale 16 x 16 = 256, triple (0, 0, 0)): 128 * 256 = 32768 ->
// 32767.
TEST(ReconstructLumaIntra16x16, DcOnlyBlocksAddTheirDcWithoutWrapping) {
  for (bool scaled : {false, true}) {
    MbPlane mb(16, 16, 1, 0, 16, Placement::guardAfter());
    // Zeroes the neighbours as well, so the DC prediction is 0 and the result shows the residual
    // alone.
    mb.plane.fill(0);
    int16_t dc[16] = {static_cast<int16_t>(scaled ? 128 : 40)};
    int16_t* cursor = dc;
    int16_t scales[16];
    for (int16_t& s : scales) s = 256;
    const Case16 c{scaled, 2, 1, scaled ? 36u : 51u, 0, {}, false};
    ASSERT_EQ(call16(c, mb, &cursor, scales), qxvStatusOk);
    // Only the DC block is coded, so exactly 16 values are read.
    EXPECT_EQ(cursor, dc + 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(mb.at(x, y), 255) << (scaled ? "caller scales " : "built-in ") << x << "," << y;
  }
}

// ---------------------------------------------------------------------------
// Check orders: each status in its place, nothing written, cursor kept.

TEST(ReconstructLumaIntra, ChecksInOrderAndWritesNothingOnRefusal) {
  // Many rows break more than one rule, so the expected status shows which check comes first: null
  // modes together with QP 60 must report the pointer.
  struct Call {
    const char* what;
    int entry;  // 0..3: Intra4x4 entries, 4: 16x16 built-in, 5: 16x16 caller scales
    int nulls;  // 0 none, 1 cursor, 2 inner, 3 plane, 4 modes, 5 scales
    int32_t step;
    uint32_t qp, mode;
    uint8_t edges;
    qxvStatus want;
  };
  // Edges 53 = 1 + 4 + 16 + 32 mark every neighbour as missing; with mode 2 that is still accepted
  // without a warning, as DC prediction needs none.
  const Call calls[] = {
      {"whole null modes", 0, 4, 32, 60, 0, 0, qxvStatusMissingPointer},
      {"whole null inner", 0, 2, 32, 60, 0, 0, qxvStatusMissingPointer},
      {"whole QP 52", 0, 0, 32, 52, 0, 0, qxvStatusRangeViolation},
      {"whole step 0 accepted", 0, 0, 0, 10, 2, 53, qxvStatusOk},
      {"half null plane", 1, 3, 0, 60, 0, 0, qxvStatusMissingPointer},
      {"half step 0 before QP", 1, 0, 0, 60, 0, 0, qxvStatusBadRowStep},
      {"half step -16", 1, 0, -16, 10, 0, 0, qxvStatusBadRowStep},
      {"half QP -1", 1, 0, 32, 0xFFFFFFFFu, 0, 0, qxvStatusRangeViolation},
      {"whole4x4 null scales", 2, 5, 32, 60, 0, 0, qxvStatusMissingPointer},
      {"whole4x4 QP -1 as unsigned", 2, 0, 32, 0xFFFFFFFFu, 0, 0, qxvStatusRangeViolation},
      {"half4x4 null cursor", 3, 1, 32, 10, 0, 0, qxvStatusMissingPointer},
      {"half4x4 step 0 accepted", 3, 0, 0, 10, 2, 53, qxvStatusOk},
      {"16x16 null inner", 4, 2, 32, 60, 9, 0, qxvStatusMissingPointer},
      {"16x16 QP before mode", 4, 0, 32, 52, 9, 0, qxvStatusRangeViolation},
      {"16x16 mode 4", 4, 0, 32, 10, 4, 0, qxvStatusRangeViolation},
      {"16x16 plane, upper-left missing", 4, 0, 32, 10, 3, 16, qxvStatusNeighbourUnavailable},
      {"16x16 vertical, upper missing", 4, 0, 32, 10, 0, 4, qxvStatusNeighbourUnavailable},
      {"16x16 horizontal, left missing", 4, 0, 32, 10, 1, 1, qxvStatusNeighbourUnavailable},
      {"16x16 upper-right bit ignored", 4, 0, 32, 10, 3, 32 | 2 | 8, qxvStatusOk},
      {"16x16 scales null scales", 5, 5, 32, 10, 0, 0, qxvStatusMissingPointer},
      {"16x16 scales QP -1", 5, 0, 32, 0xFFFFFFFFu, 0, 0, qxvStatusRangeViolation},
      {"16x16 scales plane without left", 5, 0, 32, 10, 3, 1, qxvStatusNeighbourUnavailable},
  };
  for (const Call& c : calls) {
    std::vector<uint8_t> buf(32 * 17 + 64, 0x5A);
    // One row and one sample into the buffer, so the row above and the left column of an accepted
    // call stay inside it.
    uint8_t* mbp = c.nulls == 3 ? nullptr : buf.data() + 32 + 1;
    // Room for the DC block and all 16 blocks, 272 values. All are zero, so accepted calls add no
    // residual.
    int16_t coeffs[16 * 17];
    for (int16_t& v : coeffs) v = 0;
    int16_t* inner = c.nulls == 2 ? nullptr : coeffs;
    int16_t** cursor = c.nulls == 1 ? nullptr : &inner;
    int32_t modes[16] = {};
    uint32_t umodes[16] = {};
    // Fills both arrays, since the built-in half export takes unsigned modes and the others signed
    // ones.
    for (int k = 0; k < 16; ++k) modes[k] = static_cast<int32_t>(umodes[k] = c.mode);
    const int16_t scales[16] = {16};
    const int16_t* ls = c.nulls == 5 ? nullptr : scales;
    const uint32_t cbp = 0x1FFFF;
    qxvStatus s;
    switch (c.entry) {
      case 0:
        s = qxviReconstructLumaIntraMB_H264_16s8u_C1R(cursor, mbp, c.step, c.nulls == 4 ? nullptr : modes, cbp, c.qp,
                                                      c.edges);
        break;
      case 1:
        s = qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R(cursor, mbp, c.step, c.nulls == 4 ? nullptr : umodes, cbp,
                                                          static_cast<int32_t>(c.qp), c.edges);
        break;
      case 2:
        s = qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R(cursor, mbp, c.step, c.nulls == 4 ? nullptr : modes, cbp, c.qp,
                                                         c.edges, ls, 0);
        break;
      case 3:
        s = qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(cursor, mbp, c.step, c.nulls == 4 ? nullptr : modes, cbp,
                                                             c.qp, c.edges, ls, 0);
        break;
      case 4:
        s = qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(cursor, mbp, c.step, c.mode, cbp, c.qp, c.edges);
        break;
      default:
        s = qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(cursor, mbp, c.step, c.mode, cbp, c.qp, c.edges, ls, 0);
        break;
    }
    EXPECT_EQ(s, c.want) << c.what;
    // Refusals are negative. Accepted calls may write samples and move the cursor, so the checks
    // below do not apply to them.
    if (s >= 0) continue;
    EXPECT_EQ(inner, c.nulls == 2 ? nullptr : coeffs) << c.what;
    for (uint8_t v : buf) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

}  // namespace
