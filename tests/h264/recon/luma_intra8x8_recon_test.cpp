// 8-bit Intra8x8 luma reconstruction: both exports against a reference
// decoder written from the standard (8.3.2.2 with the filtering of
// 8.3.2.2.1, 8.5.13 residuals, 8.5.14 addition, the bypass adding the
// coefficients unchanged), with the library's substitutes for missing
// neighbour groups (128, unfiltered; the last upper sample for missing
// upper-right samples) and its edge-bit table; missing neighbours never
// read; the half export's own 16-bit-stored arithmetic for any levels; the
// -11 stop of a mode above 8; check orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mb_fixture.h"
#include "qxvmd.h"
#include "support/h264_intra8x8_ref.h"
#include "support/h264_ref_forward.h"

namespace {

using namespace recontest;
namespace iref = qxvtest::intraref;

struct Case8x8 {
  bool half;
  uint32_t modes[4];
  uint32_t cbp, qp;
  uint8_t edges;
  int weights[64];
  bool bypass;
};

qxvStatus call(const Case8x8& c, MbPlane& mb, int16_t** cursor, const int16_t* scales) {
  return c.half ? qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.modes, c.cbp, c.qp,
                                                                   c.edges, scales, c.bypass)
                : qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(cursor, mb.mb(), mb.step(), c.modes, c.cbp, c.qp,
                                                               c.edges, scales, c.bypass);
}

// Levels of one coded 8x8 block whose reconstruction stays far inside 16
// bits (so the saturating and the 16-bit-stored arithmetic agree), and its
// residual r; under the bypass -300..300, the residual itself. A quarter of
// the blocks carry a DC level only.
std::vector<int16_t> block8x8(Rng& rng, bool lossless, int qp, const int64_t* ls, int64_t* r) {
  int64_t lv[64];
  const bool dcOnly = rng.range(0, 3) == 0;
  for (int k = 0; k < 64; ++k) {
    lv[k] = lossless ? rng.range(-300, 300) : (rng.range(0, 3) == 0 && (!dcOnly || k == 0) ? rng.range(-40, 40) : 0);
    const int64_t d = ref::dequant8x8(lv[k], static_cast<int>(ls[k]), qp);
    if (!lossless && (d > 128 || d < -128)) lv[k] = 0;
  }
  if (lossless)
    for (int k = 0; k < 64; ++k) r[k] = lv[k];
  else
    ref::residual8x8(lv, qp, ls, r);
  return std::vector<int16_t>(lv, lv + 64);
}

// The reference: block by block, stopping at a mode above 8.
::testing::AssertionResult reconstructs(const Case8x8& c, Rng& rng, int step, Placement pl) {
  MbPlane mb(16, 16, 1, 8, step, pl);
  mb.plane.fillRandom(rng, 0, 255);
  RefPlane want(mb);
  const bool lossless = c.bypass && c.qp == 0;
  int64_t ls[64];
  ref::levelScales8x8(static_cast<int>(c.qp), c.weights, ls);
  std::vector<int16_t> scales(ls, ls + 64), stream;
  bool stopped = false;
  for (int b = 0; b < (c.half ? 2 : 4); ++b) {
    if (c.modes[b] > 8) {
      stopped = true;
      break;
    }
    const int x = 8 * (b & 1), y = 8 * (b >> 1);
    int pred[64];
    iref::intra8x8(static_cast<int>(c.modes[b]), substitute8x8(want, x, y, availability8x8(b, c.edges), 128), 8, pred);
    want.put(x, y, 8, 8, pred);
    if (!((c.cbp >> b) & 1)) continue;
    int64_t r[64];
    append(stream, block8x8(rng, lossless, static_cast<int>(c.qp), ls, r));
    want.add(x, y, r, 8);
  }
  CoeffStream cs(stream);
  const qxvStatus st = call(c, mb, &cs.cursor, scales.data());
  const qxvStatus wantStatus = stopped ? qxvStatusRangeViolation : qxvStatusOk;
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  if (cs.consumed() != (stopped ? 0 : cs.n))
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << (stopped ? " after a stop" : "");
  return want.matches(mb);
}

Case8x8 randomCase(bool half, Rng& rng, uint32_t qp, uint8_t edges) {
  Case8x8 c{half, {}, rng.u32(), qp, edges, {}, rng.coin()};
  const bool flat = rng.coin();
  for (int& w : c.weights) w = flat ? 16 : static_cast<int>(rng.range(4, 64));
  for (uint32_t& m : c.modes) m = static_cast<uint32_t>(rng.range(0, 8));
  return c;
}

const char* name(bool half) { return half ? "IntraHalf8x8MB" : "Intra8x8MB"; }

// Every mode at every block for every combination of the four edge bits
// (other bits set or not), with the rows of a step above and below the
// block's width.
TEST(ReconstructLumaIntra8x8, EveryModeAtEveryBlockForEveryEdgeCombination) {
  QXV_SEEDED_RNG(rng);
  for (bool half : {false, true})
    for (int edges = 0; edges < 16; ++edges)
      for (int rot = 0; rot < 9; ++rot) {
        const uint8_t bits = static_cast<uint8_t>((edges & 1 ? 1 : 0) | (edges & 2 ? 4 : 0) | (edges & 4 ? 16 : 0) |
                                                  (edges & 8 ? 32 : 0) | (rot & 1 ? 2 | 8 | 64 | 128 : 0));
        Case8x8 c = randomCase(half, rng, static_cast<uint32_t>(rng.range(0, 51)), bits);
        for (int b = 0; b < 4; ++b) c.modes[b] = static_cast<uint32_t>((b + rot) % 9);
        EXPECT_TRUE(reconstructs(c, rng, rot % 3 == 0 ? 25 : 48, qxvtest::kGuardPlacements[rot & 1]))
            << name(half) << " edges " << int(bits) << " rotation " << rot << " QP " << c.qp << " cbp " << c.cbp;
      }
}

TEST(ReconstructLumaIntra8x8, MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (bool half : {false, true})
    for (uint32_t qp = 0; qp < 52; ++qp)
      for (int rep = 0; rep < 2; ++rep) {
        Case8x8 c = randomCase(half, rng, qp, static_cast<uint8_t>(rng.range(0, 255)));
        if (qp == 0 && rep == 1) c.bypass = true;
        EXPECT_TRUE(reconstructs(c, rng, rep == 0 ? 40 : -32, qxvtest::kGuardPlacements[rep]))
            << name(half) << " QP " << qp << " cbp " << c.cbp << (c.bypass ? " bypass" : "");
      }
}

// A mode above 8 at block j stops both exports there: earlier blocks
// reconstructed, block j untouched, the cursor unchanged.
TEST(ReconstructLumaIntra8x8, ModeAboveEightStopsAtItsBlock) {
  QXV_SEEDED_RNG(rng);
  for (bool half : {false, true})
    for (int j = 0; j < (half ? 2 : 4); ++j)
      for (uint32_t bad : {9u, 0xFFFFFFFFu}) {
        Case8x8 c = randomCase(half, rng, 30, 0);
        c.modes[j] = bad;
        c.cbp = 0xF;
        EXPECT_TRUE(reconstructs(c, rng, 24, Placement::guardAfter())) << name(half) << " block " << j;
      }
}

// With every neighbouring macroblock missing, nothing outside the
// macroblock is read: the plane starts at a guard page (the row above and
// the column to the left lie in it) and ends at one (no row below).
TEST(ReconstructLumaIntra8x8, MissingNeighboursAreNeverRead) {
  QXV_SEEDED_RNG(rng);
  for (bool half : {false, true})
    for (uint32_t mode = 0; mode < 9; ++mode)
      for (const Placement pl : qxvtest::kGuardPlacements) {
        MbPlane mb(16, half ? 8 : 16, 0, 0, 16, pl);
        mb.plane.fillRandom(rng, 0, 255);
        int16_t scratch[1] = {0};
        int16_t* cursor = scratch;
        const int16_t scales[64] = {};
        const uint32_t modes[4] = {mode, mode, mode, mode};
        const uint8_t edges = 1 | 4 | 16 | 32;
        const qxvStatus s =
            half ? qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&cursor, mb.mb(), 16, modes, 0, 0, edges, scales, 0)
                 : qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(&cursor, mb.mb(), 16, modes, 0, 0, edges, scales, 0);
        EXPECT_EQ(s, qxvStatusOk) << name(half) << " mode " << mode;
        // Block 0 sees no neighbour: 128 in every mode.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) ASSERT_EQ(mb.at(x, y), 128) << name(half) << " mode " << mode;
      }
}

// The half export's residual for levels of any size: each level dequantised
// and stored in 16 bits, the 8.5.13.2 rows exact and stored in 16 bits, the
// columns exact and each (g + 32) >> 6 stored in 16 bits, the sum clamped to
// 0..255.
TEST(ReconstructLumaIntra8x8, HalfExportStoresEveryPassIn16Bits) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp) {
    int64_t ls[64];
    int w[64];
    for (int& v : w) v = static_cast<int>(rng.range(1, 255));
    ref::levelScales8x8(qp, w, ls);
    const std::vector<int16_t> scales(ls, ls + 64);
    std::vector<int16_t> levels = ref::randomBlock<int16_t>(rng, -32768, 32767, 128);
    if (qp % 4 == 0)
      for (int16_t& v : levels) v = static_cast<int16_t>(v >> 8);
    MbPlane mb(16, 8, 1, 8, 32, Placement::guardAfter());
    mb.plane.fillRandom(rng, 0, 255);
    RefPlane want(mb);
    const uint32_t modes[2] = {static_cast<uint32_t>(qp % 9), static_cast<uint32_t>((qp + 4) % 9)};
    for (int b = 0; b < 2; ++b) {
      int pred[64];
      iref::intra8x8(static_cast<int>(modes[b]), substitute8x8(want, 8 * b, 0, availability8x8(b, 0), 128), 8, pred);
      want.put(8 * b, 0, 8, 8, pred);
      int64_t m[64], r[64];
      for (int k = 0; k < 64; ++k) {
        const int64_t c = levels[static_cast<size_t>(64 * b + k)], s = ls[k];
        m[k] = ref::wrap16(qp < 36 ? (c * s + (int64_t{1} << (5 - qp / 6))) >> (6 - qp / 6) : c * s << (qp / 6 - 6));
      }
      for (int y = 0; y < 8; ++y) {
        iref::inverse8(m + 8 * y);
        for (int x = 0; x < 8; ++x) m[8 * y + x] = ref::wrap16(m[8 * y + x]);
      }
      for (int x = 0; x < 8; ++x) {
        int64_t col[8];
        for (int y = 0; y < 8; ++y) col[y] = m[8 * y + x];
        iref::inverse8(col);
        for (int y = 0; y < 8; ++y) r[8 * y + x] = ref::wrap16((col[y] + 32) >> 6);
      }
      want.add(8 * b, 0, r, 8);
    }
    CoeffStream cs(levels);
    EXPECT_EQ(qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&cs.cursor, mb.mb(), mb.step(), modes, 3,
                                                               static_cast<uint32_t>(qp), 0, scales.data(), 0),
              qxvStatusOk);
    EXPECT_EQ(cs.consumed(), 128);
    EXPECT_TRUE(want.matches(mb)) << "QP " << qp;
  }
}

// Check order: pointers (-8), then QP (-11, unsigned); a refused call
// writes nothing and leaves the cursor. The step is not checked.
TEST(ReconstructLumaIntra8x8, CheckOrder) {
  struct Call {
    const char* what;
    bool half;
    int nulls;  // 1 cursor, 2 inner, 3 plane, 4 modes, 5 scales
    int32_t step;
    uint32_t qp, mode;
    qxvStatus want;
  };
  const Call calls[] = {
      {"null cursor", false, 1, 32, 10, 0, qxvStatusMissingPointer},
      {"null inner", true, 2, 32, 60, 0, qxvStatusMissingPointer},
      {"null plane", false, 3, 32, 60, 0, qxvStatusMissingPointer},
      {"null modes", true, 4, 32, 60, 0, qxvStatusMissingPointer},
      {"null scales", false, 5, 32, 60, 0, qxvStatusMissingPointer},
      {"QP 52", true, 0, 32, 52, 0, qxvStatusRangeViolation},
      {"QP -1 as unsigned", false, 0, 32, 0xFFFFFFFFu, 0, qxvStatusRangeViolation},
      {"QP before mode", false, 0, 32, 52, 9, qxvStatusRangeViolation},
      {"QP 51", false, 0, 32, 51, 2, qxvStatusOk},
      {"step 0 accepted", true, 0, 0, 10, 2, qxvStatusOk},
  };
  for (const Call& c : calls) {
    std::vector<uint8_t> buf(32 * 17 + 64, 0x5A);
    uint8_t* mbp = c.nulls == 3 ? nullptr : buf.data() + 32 + 1;
    std::vector<int16_t> coeffs(256, 0);
    int16_t* inner = c.nulls == 2 ? nullptr : coeffs.data();
    int16_t** cursor = c.nulls == 1 ? nullptr : &inner;
    const uint32_t modes[4] = {c.mode, c.mode, c.mode, c.mode};
    std::vector<int16_t> scales(64, 16);
    const int16_t* ls = c.nulls == 5 ? nullptr : scales.data();
    const uint32_t* m = c.nulls == 4 ? nullptr : modes;
    const qxvStatus s =
        c.half ? qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(cursor, mbp, c.step, m, 0xF, c.qp, 0, ls, 0)
               : qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(cursor, mbp, c.step, m, 0xF, c.qp, 0, ls, 0);
    EXPECT_EQ(s, c.want) << c.what;
    if (s >= 0) continue;
    EXPECT_EQ(inner, c.nulls == 2 ? nullptr : coeffs.data()) << c.what;
    for (uint8_t v : buf) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

}  // namespace
