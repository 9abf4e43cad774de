// High-depth luma intra reconstruction: the Intra4x4, Intra8x8 (whole and
// half) and Intra16x16 entries against a reference decoder written from the
// standard (8.3.1.2, 8.3.2.2 with 8.3.2.2.1, 8.3.3; 8.5.10, 8.5.12, 8.5.13;
// Clip1) at bit depths 8 to 14, with the library's substitutes
// (1 << (bitDepth - 1)) and warning rule; at bit depth 8 equal to the 8-bit
// exports with the same scales; the -11 stop of a mode above 8; check
// orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "high_fixture.h"
#include "qxvmd.h"
#include "support/h264_intra8x8_ref.h"

namespace {

using namespace recontest;
namespace iref = qxvtest::intraref;

// The enumerator values index the tables in name() and blocks(), so a new kind or a new order must
// be carried into both.
enum class Kind { Intra4x4, Half4x4, Intra8x8, Half8x8, Intra16x16 };
const char* name(Kind k) {
  static const char* const n[] = {"Intra4x4", "IntraHalf4x4", "Intra8x8", "IntraHalf8x8", "Intra16x16"};
  return n[static_cast<int>(k)];
}
bool is8x8(Kind k) { return k == Kind::Intra8x8 || k == Kind::Half8x8; }
// The half kinds cover 16 x 8 samples: eight 4x4 blocks or two 8x8 blocks.
int blocks(Kind k) {
  static const int n[] = {16, 8, 4, 2, 16};
  return n[static_cast<int>(k)];
}
// Block k is coded by bit k plus this shift. Intra16x16 uses bit 0 for its DC block and Intra4x4
// leaves it unused, so their blocks start at bit 1; the other kinds start at bit 0.
int cbpShift(Kind k) { return k == Kind::Intra4x4 || k == Kind::Intra16x16 ? 1 : 0; }

// A set bit in edges marks a missing neighbour: 1 left, 4 upper, 16 upper-left, 32 upper-right.
// Intra16x16 reads only modes[0]; the other kinds read one mode for each block.
struct Case {
  Kind kind;
  int bitDepth, qp;
  uint32_t cbp, modes[16], edges;
  bool bypass;
};

// Every entry takes the mode array except Intra16x16, which takes a single mode by value.
qxvStatus call(const Case& c, const qxvH264HighReconstructParams& r) {
  switch (c.kind) {
    case Kind::Intra4x4: return qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R(&r, c.modes, c.edges);
    case Kind::Half4x4: return qxviReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(&r, c.modes, c.edges);
    case Kind::Intra8x8: return qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R(&r, c.modes, c.edges);
    case Kind::Half8x8: return qxviReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(&r, c.modes, c.edges);
    default: return qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R(&r, c.modes[0], c.edges);
  }
}

// The Intra16x16 part of the reference: -117 / -11 before anything, the
// prediction, the 8.5.10 DC block and the AC blocks with their DC values.
qxvStatus reference16x16(const Case& c, Rng& rng, RefPlane& want, const std::vector<int64_t>& ls,
                         std::vector<int32_t>& stream) {
  const bool upper = !(c.edges & 4), left = !(c.edges & 1), corner = !(c.edges & 16);
  const uint32_t mode = c.modes[0];
  // The neighbour rule comes before the mode range. Mode 2 needs no neighbour, and a mode above 3
  // matches none of these conditions, so it falls through to the range check. Either return leaves
  // the expected plane and the stream as they were.
  if ((mode == 0 && !upper) || (mode == 1 && !left) || (mode == 3 && !(upper && left && corner)))
    return qxvStatusNeighbourUnavailable;
  if (mode > 3) return qxvStatusRangeViolation;
  int pred[256];
  iref::intra16x16(static_cast<int>(mode), want.neighbours(0, 0, 16, 16), upper, left, c.bitDepth, pred);
  // The prediction goes in first because the residuals are added to it block by block below.
  want.put(0, 0, 16, 16, pred);
  const bool lossless = c.bypass && c.qp == 0;
  // Stays zero when the DC block is not coded. Entries are in raster order of the 4x4 blocks,
  // whereas the loop below visits blocks in coding order.
  int64_t dc[16] = {};
  if (c.cbp & 1) {
    int64_t lv[16];
    for (int64_t& v : lv) v = rng.range(-2000, 2000);
    // The DC levels lead the stream, ahead of those of any 4x4 block.
    for (int i = 0; i < 16; ++i) stream.push_back(static_cast<int32_t>(lv[i]));
    if (lossless)
      for (int i = 0; i < 16; ++i) dc[i] = lv[i];
    else
      ref::lumaDC(lv, c.qp, ls[0], dc);
  }
  for (int k = 0; k < 16; ++k) {
    // Converts a block's sample position to its raster index: block 2 at (0, 4) takes dc[4], block
    // 4 at (8, 0) takes dc[2].
    const int64_t d = dc[4 * (lumaBlockY(k) / 4) + lumaBlockX(k) / 4];
    int64_t r[16];
    if ((c.cbp >> (k + 1)) & 1) {
      append(stream, highBlock4x4(rng, lossless, c.qp, ls.data(), &d, c.bitDepth, r));
    } else {
      // A block without levels of its own still carries its DC. A lone DC transforms to a
      // constant, rounded as (d + 32) >> 6: 100 gives 132 >> 6 = 2, and -100 gives -68 >> 6 = -2.
      for (int64_t& v : r) v = lossless ? 0 : (d + 32) >> 6;
      // Without a transform the DC value is simply the residual of the block's first sample, and
      // the other 15 stay zero.
      if (lossless) r[0] = d;
    }
    want.add(lumaBlockX(k), lumaBlockY(k), r, 4);
  }
  return qxvStatusOk;
}

// The reference decoder of one call; checks status, samples and cursor.
::testing::AssertionResult reconstructs(const Case& c, Rng& rng, int stepBytes, Placement pl) {
  // The last two sizes, 1 and 8, make room for the neighbours that intra prediction reads, which
  // the inter tests set to 0.
  HighPlane mb(16, c.kind == Kind::Half4x4 || c.kind == Kind::Half8x8 ? 8 : 16, 1, 8, stepBytes, pl);
  const int64_t m = maxSample(c.bitDepth);
  const int d = 1 << (c.bitDepth - 1);
  mb.plane.fillRandom(rng, 0, static_cast<uint16_t>(m));
  // Taken before the call, while the plane still holds the original samples and neighbours.
  RefPlane want(mb, c.bitDepth);
  const bool lossless = c.bypass && c.qp == 0;
  std::vector<int64_t> ls;
  const std::vector<int16_t> scales = highScales(rng, c.qp, is8x8(c.kind) ? 64 : 16, ls);
  std::vector<int32_t> stream;
  qxvStatus wantStatus = qxvStatusOk;
  bool stopped = false;
  if (c.kind == Kind::Intra16x16) {
    wantStatus = reference16x16(c, rng, want, ls, stream);
    // Only a refusal is negative; the default-prediction warning must not count as a stop.
    stopped = wantStatus < 0;
  } else {
    // Blocks must run in order, each with its residual added before the next is predicted, because
    // later blocks take their neighbours from the expected plane itself.
    for (int k = 0; k < blocks(c.kind); ++k) {
      if (c.modes[k] > 8) {
        // Replaces a warning set by an earlier block. The blocks already done stay in the expected
        // plane, and their levels stay in the stream.
        wantStatus = qxvStatusRangeViolation;
        stopped = true;
        break;
      }
      const int mode = static_cast<int>(c.modes[k]);
      const bool coded = (c.cbp >> (k + cbpShift(c.kind))) & 1;
      int64_t r[64];
      if (is8x8(c.kind)) {
        const int x = 8 * (k & 1), y = 8 * (k >> 1);
        int pred[64];
        iref::intra8x8(mode, substitute8x8(want, x, y, availability8x8(k, c.edges), d), c.bitDepth, pred);
        want.put(x, y, 8, 8, pred);
        // Skips only the residual; the prediction is already in place.
        if (!coded) continue;
        append(stream, highBlock8x8(rng, lossless, c.qp, ls.data(), c.bitDepth, r));
        want.add(x, y, r, 8);
      } else {
        const int x = lumaBlockX(k), y = lumaBlockY(k), avail = availability4x4(k, c.edges);
        int pred[16];
        iref::intra4x4(mode, substitute4x4(want.neighbours(x, y, 8, 4), avail, d), avail & 1, avail & 2, c.bitDepth,
                       pred);
        // Set before the coded test, so an uncoded block warns too. It is not reset by later
        // blocks, and a later stop overrides it.
        if (warns4x4(mode, avail)) wantStatus = qxvStatusDefaultPrediction;
        want.put(x, y, 4, 4, pred);
        if (!coded) continue;
        append(stream, highBlock4x4(rng, lossless, c.qp, ls.data(), nullptr, c.bitDepth, r));
        want.add(x, y, r, 4);
      }
    }
  }
  HighStream cs(stream);
  const qxvStatus st = call(c, highRecord(mb, cs, scales, c.cbp, c.qp, c.bypass, c.bitDepth));
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  // After a stop the cursor must not have moved at all, even though earlier coded blocks had their
  // levels read.
  if (cs.consumed() != (stopped ? 0 : cs.n))
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << " of " << cs.n;
  return want.matches(mb);
}

// The modes drawn are within range, so a refusal can come only from the Intra16x16 neighbour rule,
// when edges removes a neighbour that the mode needs. The coin for bypass is tossed only at qp 0.
Case randomCase(Kind k, Rng& rng, int depth, int qp, uint32_t edges) {
  Case c{k, depth, qp, rng.u32(), {}, edges, qp == 0 && rng.coin()};
  for (uint32_t& m : c.modes) m = static_cast<uint32_t>(rng.range(0, k == Kind::Intra16x16 ? 3 : 8));
  return c;
}

const Kind kKinds[] = {Kind::Intra4x4, Kind::Half4x4, Kind::Intra8x8, Kind::Half8x8, Kind::Intra16x16};

// Every mode at every block for every combination of the four edge bits
// (other bits set or not), at bit depths 8 to 14.
TEST(ReconstructLumaIntraHigh, EveryModeAtEveryBlockForEveryEdgeCombination) {
  QXV_SEEDED_RNG(rng);
  for (Kind k : kKinds)
    for (int edges = 0; edges < 16; ++edges)
      for (int rot = 0; rot < (k == Kind::Intra16x16 ? 5 : 9); ++rot) {
        // Spreads the four counter bits onto the edge bits 1, 4, 16 and 32. Odd rotations also set
        // the bits that carry no meaning, which must not change the result.
        const uint32_t bits = (edges & 1 ? 1u : 0u) | (edges & 2 ? 4u : 0u) | (edges & 4 ? 16u : 0u) |
                              (edges & 8 ? 32u : 0u) | (rot & 1 ? 2u | 8u | 64u | 0xFF00u : 0u);
        // The sum of edges and rotation runs through all seven depths: edges 3 with rotation 5
        // gives 8 + 8 % 7 = 9.
        const int depth = 8 + (edges + rot) % 7;
        Case c = randomCase(k, rng, depth, static_cast<int>(rng.range(0, highMaxQp(51, depth))), bits);
        // Over the nine rotations each block meets every mode from 0 to 8. For Intra16x16 modes[0]
        // equals the rotation, so the fifth one asks for mode 4 and expects a refusal.
        for (int b = 0; b < 16; ++b) c.modes[b] = static_cast<uint32_t>((b + rot) % (k == Kind::Intra16x16 ? 5 : 9));
        // A step of 50 bytes is 25 samples, just the 1 + 16 + 8 that the plane is built with. It
        // falls on rotations 0, 3 and 6, so it meets both placements.
        EXPECT_TRUE(reconstructs(c, rng, rot % 3 == 0 ? 50 : 96, qxvtest::kGuardPlacements[rot & 1]))
            << name(k) << " edges " << bits << " rotation " << rot << " depth " << depth << " qp " << c.qp << " cbp "
            << c.cbp;
      }
}

TEST(ReconstructLumaIntraHigh, MatchesTheStandardAtEveryDepthAndQp) {
  QXV_SEEDED_RNG(rng);
  for (Kind k : kKinds)
    for (int depth : {8, 10, 12, 14})
      for (int qp = 0; qp <= highMaxQp(51, depth); qp += 1 + (depth - 8) / 2) {
        // The qp step grows with depth, 1, 2, 3 and 4, which keeps the larger ranges affordable:
        // 52 quantisers at depth 8 but 22 at depth 14. Edges from 0 to 63 include the meaningless
        // bits 2 and 8.
        const Case c = randomCase(k, rng, depth, qp, static_cast<uint32_t>(rng.range(0, 63)));
        EXPECT_TRUE(reconstructs(c, rng, 64, qxvtest::kGuardPlacements[qp & 1]))
            << name(k) << " depth " << depth << " qp " << qp << " cbp " << c.cbp << (c.bypass ? " bypass" : "");
      }
}

// A mode above 8 at block j stops the 4x4 and 8x8 entries there: earlier
// blocks reconstructed, block j untouched, the cursor unchanged.
TEST(ReconstructLumaIntraHigh, ModeAboveEightStopsAtItsBlock) {
  QXV_SEEDED_RNG(rng);
  for (Kind k : {Kind::Intra4x4, Kind::Half4x4, Kind::Intra8x8, Kind::Half8x8})
    for (int j : {0, 1, 3, 7, 15})
      for (uint32_t bad : {9u, 0x80000000u}) {
        // Smaller kinds have fewer blocks, so Half8x8 is tried only at blocks 0 and 1.
        if (j >= blocks(k)) continue;
        Case c = randomCase(k, rng, 10, 40, 0);
        c.modes[j] = bad;
        // Every block before j then has levels to read, so an unchanged cursor shows that the
        // entry kept its progress to itself.
        c.cbp = 0xFFFFFFFFu;
        EXPECT_TRUE(reconstructs(c, rng, 64, Placement::guardAfter())) << name(k) << " block " << j;
      }
}

// At bit depth 8 every entry equals its 8-bit export with the same level
// scales, levels (within 16 bits) and samples, and with flat scales also
// the built-in-table export where there is one.
TEST(ReconstructLumaIntraHigh, AtBitDepth8EqualsThe8BitExports) {
  QXV_SEEDED_RNG(rng);
  // Whether a case qualifies depends on the scales drawn, so the comparisons are counted;
  // otherwise they could all be skipped without a failure.
  int builtInCalls = 0;
  for (Kind k : kKinds)
    for (int qp = 0; qp <= 51; ++qp) {
      const bool bypass = qp == 0 && rng.coin();
      Case c = randomCase(k, rng, 8, qp, static_cast<uint32_t>(rng.range(0, 63)));
      // Replaces the flag that randomCase drew for itself, so that the levels built below and the
      // calls agree on one value.
      c.bypass = bypass;
      std::vector<int64_t> ls;
      const std::vector<int16_t> scales = highScales(rng, qp, is8x8(k) ? 64 : 16, ls);
      std::vector<int16_t> levels;
      // A 16x16 DC block whose values stay small, so that each block's
      // reconstruction with its DC stays within 16 bits.
      int64_t dcY[16] = {};
      if (k == Kind::Intra16x16 && (c.cbp & 1)) {
        int64_t dl[16];
        // Draws again with half the limit until the DC transform stays within +-2000: 60, 30, 15,
        // 7, 3, 1, 0. The loop must end, because a limit of 0 leaves only zero levels.
        for (int64_t limit = 60;; limit /= 2) {
          for (int64_t& v : dl) v = rng.range(-limit, limit);
          if (bypass) {
            for (int i = 0; i < 16; ++i) dcY[i] = dl[i];
          } else {
            ref::Range range;
            ref::lumaDC(dl, qp, ls[0], dcY, &range);
            if (!range.within(-2000, 2000)) continue;
          }
          break;
        }
        // As in reference16x16, the DC levels precede those of the blocks.
        for (int64_t v : dl) levels.push_back(static_cast<int16_t>(v));
      }
      for (int b = 0; b < blocks(k); ++b) {
        if (!((c.cbp >> (b + cbpShift(k))) & 1)) continue;
        int64_t lv[64] = {};
        if (bypass)
          for (int i = 0; i < (is8x8(k) ? 64 : 16); ++i) lv[i] = rng.range(-300, 300);
        else if (is8x8(k))
          for (int i = 0; i < 64; ++i) {
            lv[i] = rng.range(0, 3) == 0 ? rng.range(-40, 40) : 0;
            const int64_t d = ref::dequant8x8(lv[i], static_cast<int>(ls[static_cast<size_t>(i)]), qp);
            // The same bound as in the inter test: large dequantised values are dropped to keep
            // the 8x8 sums small.
            if (d > 128 || d < -128) lv[i] = 0;
          }
        else if (k == Kind::Intra16x16)
          acLevelsWithDC(rng, qp, ls.data(), dcY[4 * (lumaBlockY(b) / 4) + lumaBlockX(b) / 4], lv);
        else
          inRangeLevels(rng, qp, ls.data(), false, lv);
        for (int i = 0; i < (is8x8(k) ? 64 : 16); ++i) levels.push_back(static_cast<int16_t>(lv[i]));
      }
      // Steps of 40 and 80 bytes are both 40 samples, so coordinates match between the planes.
      MbPlane p8(16, 16, 1, 8, 40, Placement::aligned(0));
      p8.plane.fillRandom(rng, 0, 255);
      HighPlane p16(16, 16, 1, 8, 80, Placement::aligned(0));
      p16.plane.forEach([&](int x, int y, uint16_t& s) { s = p8.plane.at(x, y); });
      CoeffStream s8(levels);
      HighStream s16(std::vector<int32_t>(levels.begin(), levels.end()));
      // Some 8-bit exports take signed modes and others unsigned ones. The modes here are at most
      // 8, so the conversion is exact.
      int32_t modes32[16];
      for (int i = 0; i < 16; ++i) modes32[i] = static_cast<int32_t>(c.modes[i]);
      const uint8_t e8 = static_cast<uint8_t>(c.edges);
      // With flat scales and no bypass the built-in-table exports (4x4, half
      // 4x4, 16x16) reconstruct the same samples.
      int64_t flat[16];
      ref::levelScales4x4(qp, nullptr, flat);
      // The 8x8 kinds must be ruled out first: their scales have 64 entries and flat only 16, so
      // the comparison would run past its end. Bypass is excluded because the built-in-table
      // exports have no parameter for it.
      const bool builtIn = !is8x8(k) && !bypass && std::equal(scales.begin(), scales.end(), flat);
      // A third plane and stream, because each call overwrites its samples and moves its cursor.
      // The copy has to be made before p8 is reconstructed.
      MbPlane pb(16, 16, 1, 8, 40, Placement::aligned(0));
      pb.plane.forEach([&](int x, int y, uint8_t& s) { s = p8.plane.at(x, y); });
      CoeffStream sb(levels);
      qxvStatus bs = qxvStatusOk;
      if (builtIn) {
        ++builtInCalls;
        switch (k) {
          case Kind::Intra4x4:
            bs = qxviReconstructLumaIntraMB_H264_16s8u_C1R(&sb.cursor, pb.mb(), 40, modes32, c.cbp, qp, e8);
            break;
          case Kind::Half4x4:
            bs = qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R(&sb.cursor, pb.mb(), 40, c.modes, c.cbp, qp, e8);
            break;
          // Can only be Intra16x16, as builtIn is false for both 8x8 kinds.
          default:
            bs = qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(&sb.cursor, pb.mb(), 40, c.modes[0], c.cbp, qp, e8);
            break;
        }
      }
      qxvStatus a;
      switch (k) {
        case Kind::Intra4x4:
          a = qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 40, modes32, c.cbp, qp, e8,
                                                           scales.data(), bypass);
          break;
        case Kind::Half4x4:
          a = qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 40, modes32, c.cbp, qp, e8,
                                                               scales.data(), bypass);
          break;
        case Kind::Intra8x8:
          a = qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 40, c.modes, c.cbp, qp, e8,
                                                           scales.data(), bypass);
          break;
        case Kind::Half8x8:
          a = qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 40, c.modes, c.cbp, qp, e8,
                                                               scales.data(), bypass);
          break;
        default:
          a = qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&s8.cursor, p8.mb(), 40, c.modes[0], c.cbp, qp, e8,
                                                              scales.data(), bypass);
          break;
      }
      const qxvStatus b = call(c, highRecord(p16, s16, scales, c.cbp, qp, bypass, 8));
      // Warnings and neighbour refusals must agree too: randomly missing edges make some
      // Intra16x16 calls fail, and then both exports must return the same status and leave equal
      // planes.
      EXPECT_EQ(a, b) << name(k) << " qp " << qp;
      EXPECT_EQ(s8.consumed(), s16.consumed()) << name(k) << " qp " << qp;
      bool same = true;
      p16.plane.forEach([&](int x, int y, uint16_t& s) { same = same && s == p8.plane.at(x, y); });
      EXPECT_TRUE(same) << name(k) << " qp " << qp << " cbp " << c.cbp << " edges " << c.edges
                        << (bypass ? " bypass" : "");
      if (builtIn) {
        EXPECT_EQ(bs, b) << "built-in " << name(k) << " qp " << qp;
        EXPECT_EQ(sb.consumed(), s16.consumed()) << "built-in " << name(k) << " qp " << qp;
        bool sameBuiltIn = true;
        p16.plane.forEach([&](int x, int y, uint16_t& s) { sameBuiltIn = sameBuiltIn && s == pb.plane.at(x, y); });
        EXPECT_TRUE(sameBuiltIn) << "built-in " << name(k) << " qp " << qp << " cbp " << c.cbp << " edges "
                                 << c.edges;
      }
    }
  EXPECT_GT(builtInCalls, 20);  // the flat cases did reach the built-in exports
}

// Check order: the record's checks (-8, -14, -11, -11 including the depth),
// pModes null (-8), then the 16x16 neighbour rule (-117) and mode (-11);
// nothing read or written on refusal.
TEST(ReconstructLumaIntraHigh, CheckOrder) {
  struct Call {
    const char* what;
    Kind kind;
    int nulls;  // 1 record, 2 cursor, 3 inner, 4 plane, 5 scales, 6 modes
    int32_t step, qp;
    uint32_t depth, mode, edges;
    qxvStatus want;
  };
  // Rows with several faults fix the order. Null modes win over a bad step, qp and depth in the
  // second row, and depth 15 is reported although the vertical mode also lacks its upper row. At
  // depth 10 the limit is 51 + 6 * 2 = 63, so qp 64 is refused. Edges 53 = 1 + 4 + 16 + 32 removes
  // every neighbour, which DC accepts.
  const Call calls[] = {
      {"null record", Kind::Intra4x4, 1, 0, -1, 0, 0, 0, qxvStatusMissingPointer},
      {"null modes", Kind::Half4x4, 6, 0, -1, 0, 0, 0, qxvStatusMissingPointer},
      {"null modes 8x8", Kind::Intra8x8, 6, 16, 0, 10, 0, 0, qxvStatusMissingPointer},
      {"null inner", Kind::Half8x8, 3, 16, 0, 10, 0, 0, qxvStatusMissingPointer},
      {"null scales", Kind::Intra16x16, 5, 16, 0, 10, 0, 0, qxvStatusMissingPointer},
      {"null plane", Kind::Intra16x16, 4, 16, 0, 10, 0, 0, qxvStatusMissingPointer},
      {"null cursor", Kind::Intra8x8, 2, 16, 0, 10, 0, 0, qxvStatusMissingPointer},
      {"step 0", Kind::Intra4x4, 0, 0, 99, 99, 0, 0, qxvStatusBadRowStep},
      {"qp -1", Kind::Half8x8, 0, 16, -1, 10, 0, 0, qxvStatusRangeViolation},
      {"qp 64 at depth 10", Kind::Intra8x8, 0, 16, 64, 10, 0, 0, qxvStatusRangeViolation},
      {"qp 63 at depth 10", Kind::Intra8x8, 0, 16, 63, 10, 2, 53, qxvStatusOk},
      {"depth 15 before the neighbour rule", Kind::Intra16x16, 0, 16, 0, 15, 0, 4, qxvStatusRangeViolation},
      {"depth 7", Kind::Half4x4, 0, 16, 0, 7, 0, 0, qxvStatusRangeViolation},
      {"16x16 vertical, upper missing", Kind::Intra16x16, 0, 16, 0, 10, 0, 4, qxvStatusNeighbourUnavailable},
      {"16x16 horizontal, left missing", Kind::Intra16x16, 0, 16, 0, 10, 1, 1, qxvStatusNeighbourUnavailable},
      {"16x16 plane, upper-left missing", Kind::Intra16x16, 0, 16, 0, 10, 3, 16, qxvStatusNeighbourUnavailable},
      {"16x16 plane, upper-right bit ignored", Kind::Intra16x16, 0, 16, 0, 10, 3, 32, qxvStatusOk},
      {"16x16 mode 4", Kind::Intra16x16, 0, 16, 0, 10, 4, 0, qxvStatusRangeViolation},
      {"16x16 DC, nothing available", Kind::Intra16x16, 0, 16, 0, 10, 2, 53, qxvStatusOk},
  };
  for (const Call& c : calls) {
    // 17 rows of 24 samples: the block starts one row down and one column in, which leaves room
    // for the upper row, the left column and 7 samples to the right.
    std::vector<uint16_t> buf(17 * 24, 0x5A5A);
    // Room for the largest case, a DC block and 16 blocks of 16 levels, which the pattern 0x1FFFF
    // codes in full. Zero levels leave accepted calls with the prediction alone.
    std::vector<int32_t> coeffs(17 * 16, 0);
    int32_t* inner = c.nulls == 3 ? nullptr : coeffs.data();
    const std::vector<int16_t> scales(64, 16);
    const qxvH264HighReconstructParams rec{c.nulls == 2 ? nullptr : &inner,
                                           c.nulls == 4 ? nullptr : buf.data() + 24 + 1,
                                           c.step == 16 ? 24 : c.step,
                                           0x1FFFFu,
                                           c.qp,
                                           c.nulls == 5 ? nullptr : scales.data(),
                                           0,
                                           c.depth};
    uint32_t modes[16];
    for (uint32_t& m : modes) m = c.mode;
    const qxvH264HighReconstructParams* r = c.nulls == 1 ? nullptr : &rec;
    const uint32_t* pm = c.nulls == 6 ? nullptr : modes;
    qxvStatus s;
    switch (c.kind) {
      case Kind::Intra4x4: s = qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R(r, pm, c.edges); break;
      case Kind::Half4x4: s = qxviReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(r, pm, c.edges); break;
      case Kind::Intra8x8: s = qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R(r, pm, c.edges); break;
      case Kind::Half8x8: s = qxviReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(r, pm, c.edges); break;
      // The mode is passed by value here, so the null-modes rows use the other kinds.
      default: s = qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R(r, c.mode, c.edges); break;
    }
    EXPECT_EQ(s, c.want) << c.what;
    // Accepted calls, warnings included, may write; only refusals must leave the cursor and every
    // sample alone, the neighbours around the block included.
    if (s >= 0) continue;
    EXPECT_EQ(inner, c.nulls == 3 ? nullptr : coeffs.data()) << c.what;
    for (uint16_t v : buf) ASSERT_EQ(v, 0x5A5A) << c.what;
  }
}

}  // namespace
