// MPEG-4 quantisation: the four exports against the standard's inverse
// quantisation and the forward rules at every QP of every bit depth, the
// worked examples, mismatch control, the processed rows, check orders, and
// the seven kernels against their scalar twins in guarded memory.
#include "mpeg4/mpeg4_quant.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "mpeg4/quant_spec.h"
#include "qxvmd.h"
#include "support/guarded.h"
#include "support/mpeg4_quant_ref.h"
#include "support/mpeg4_quant_spec.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::QuantKind;
using qxvtest::QuantSpecMemory;
using qxvtest::Rng;
namespace ref = qxvtest::mpeg4ref;

// The largest quantiser grows with the bit depth: 1 at 4 bits, 31 at 8 and 511 at 12.
int qpMax(int bpp) { return (1 << (bpp - 3)) - 1; }

using Matrix = std::array<uint8_t, 64>;

// Random weights, or all 1, all 255, all 16.
Matrix drawMatrix(Rng& rng, int mode) {
  Matrix m;
  // Weights are drawn from 1 upwards, so zero never appears. Modes other than 0 draw nothing from
  // rng, and a mode other than 0, 1 or 2 gives all 16.
  for (uint8_t& w : m) w = mode == 0 ? rng.value<uint8_t>(1, 255) : (mode == 1 ? 1 : (mode == 2 ? 255 : 16));
  return m;
}


// Every bit depth, QP, inter and intra, with and without a matrix (random
// weights, or all 1, 255 or 16).
struct QpCase {
  // One combination of the sweep. The matrix m is filled even when matrix is false, so callers
  // must look at the flag before passing the weights on.
  int bpp, qp;
  bool intra, matrix;
  Matrix m;
  const uint8_t* w() const { return matrix ? m.data() : nullptr; }
  std::string name() const {
    return std::string(intra ? "intra" : "inter") + (matrix ? " matrix" : " flat") + " bpp " + std::to_string(bpp) +
           " QP " + std::to_string(qp);
  }
};
// Nine bit depths give 1013 pairs of depth and QP, and four variants of each make 4052 calls of f.
// A fatal assertion inside f leaves just that call, so the sweep goes on with the next case. With
// randomOnly the special matrices of equal weights are left out.
template <class F>
void forEveryQp(Rng& rng, bool randomOnly, F f) {
  for (int bpp = 4; bpp <= 12; ++bpp)
    for (int qp = 1; qp <= qpMax(bpp); ++qp)
      for (const bool intra : {false, true})
        for (const bool matrix : {false, true})
          f(QpCase{bpp, qp, intra, matrix, drawMatrix(rng, randomOnly ? 0 : static_cast<int>(rng.range(0, 3)))});
}

Placement blockPlacement(int rep) {
  // Two of three blocks go to the guard placements and the third to an aligned one. There rep 2,
  // 5, 8 and 11 give 4, 10, 0 and 6, and after 24 repetitions all even offsets from 0 to 14 have
  // been used.
  return rep % 3 < 2 ? qxvtest::kGuardPlacements[rep % 3] : Placement::aligned(2 * (rep % 8));
}

// The inter export has no chroma parameter because it has no separate DC rule, so chroma is
// ignored for it. Blocks are processed in place, and callers must save whatever they want to
// compare afterwards.
qxvStatus runInv(bool intra, int16_t* b, int last, QuantSpecMemory& s, int qp, int chroma) {
  return intra ? qxviQuantInvIntra_MPEG4_16s_C1I(b, last, s.inv(), qp, chroma)
               : qxviQuantInvInter_MPEG4_16s_C1I(b, last, s.inv(), qp);
}
// As in runInv, chroma matters for the intra export alone. The number of nonzero levels comes back
// through count.
qxvStatus runFwd(bool intra, int16_t* b, QuantSpecMemory& s, int qp, int32_t* count, int chroma) {
  return intra ? qxviQuantIntra_MPEG4_16s_C1I(b, s.fwd(), qp, count, chroma)
               : qxviQuantInter_MPEG4_16s_C1I(b, s.fwd(), qp, count);
}

// ---------------------------------------------------------------------------
// Exports against the models.

TEST(QuantInvMPEG4, MatchesTheStandardAtEveryQpOfEveryBitDepth) {
  QXV_SEEDED_RNG(rng);
  int rep = 0;
  forEveryQp(rng, false, [&](const QpCase& k) {
          const auto [bpp, qp, intra, matrix, m] = k;
          QuantSpecMemory spec;
          ASSERT_EQ(spec.init(intra ? QuantKind::InvIntra : QuantKind::InvInter, matrix ? m.data() : nullptr, bpp),
                    qxvStatusOk);
          // Half of the cases process the full block. The others stop at a random index, which
          // also exercises blocks where trailing rows are not reconstructed.
          const int last = rng.coin() ? 63 : static_cast<int>(rng.range(0, 63));
          // The product is 0 in half of the cases and otherwise 1, 2 or 3. The model receives
          // chroma != 0, so the export must treat any of these nonzero values as chroma.
          const int chroma = static_cast<int>(rng.range(0, 1)) * static_cast<int>(rng.range(1, 3));
          GuardedSpan<int16_t> blk(64, blockPlacement(rep++));
          ref::drawBlock(rng, blk.data(), -2047, 2047, last);
          int64_t want[64];
          // The model has to run first, since the export overwrites its input levels in blk.
          ref::invMpeg4Block(blk.data(), want, bpp, qp, matrix ? m.data() : nullptr, intra, chroma != 0);
          ASSERT_EQ(runInv(intra, blk.data(), last, spec, qp, chroma), qxvStatusOk);
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(blk[i], want[i]) << (intra ? "intra" : "inter") << (matrix ? " matrix" : " flat") << " bpp "
                                       << bpp << " QP " << qp << " chroma " << chroma << " lastIndex " << last
                                       << " at " << i;
          // This follows the value checks because it covers a different fault: a write outside the
          // 64 coefficients that leaves the block itself correct.
          ASSERT_TRUE(blk.intact());
        });
}

TEST(QuantMPEG4, ForwardMatchesTheRulesAtEveryQpOfEveryBitDepth) {
  QXV_SEEDED_RNG(rng);
  int rep = 0;
  forEveryQp(rng, false, [&](const QpCase& k) {
          const auto [bpp, qp, intra, matrix, m] = k;
          QuantSpecMemory spec;
          ASSERT_EQ(spec.init(intra ? QuantKind::FwdIntra : QuantKind::FwdInter, matrix ? m.data() : nullptr, bpp),
                    qxvStatusOk);
          const int chroma = static_cast<int>(rng.range(0, 1));
          GuardedSpan<int16_t> blk(64, blockPlacement(rep++));
          // The upper end is one beyond satHi, so the forward rules also meet a coefficient just
          // outside the saturated range, such as 2048 at 8 bits.
          ref::drawBlock(rng, blk.data(), ref::satLo(bpp), ref::satHi(bpp) + 1, 63);
          int64_t want[64];
          int wantCount = 0;
          for (int i = 0; i < 64; ++i) {
            // The DC of an intra block has its own rule, which takes neither bit depth nor matrix.
            // In an inter block index 0 is an ordinary coefficient.
            want[i] = intra && i == 0 ? ref::fwdMpeg4Dc(blk[0], qp, chroma)
                                      : ref::fwdMpeg4(blk[i], bpp, qp, matrix ? m.data() : nullptr, i, intra);
            wantCount += want[i] != 0;
          }
          // The count starts at a value no block can produce, so an export that forgets to store
          // it fails even when all levels are zero.
          int32_t count = -1;
          ASSERT_EQ(runFwd(intra, blk.data(), spec, qp, &count, chroma), qxvStatusOk);
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(blk[i], want[i]) << (intra ? "intra" : "inter") << (matrix ? " matrix" : " flat") << " bpp "
                                       << bpp << " QP " << qp << " at " << i;
          EXPECT_EQ(count, wantCount) << "bpp " << bpp << " QP " << qp;
          ASSERT_TRUE(blk.intact());
        });
}

// Quantising and reconstructing moves a coefficient by at most one step
// (2 QP, or QP w / 8 with a matrix), plus half a quantiser in the inter
// dead zone of the method without matrix, wherever the level is not bounded.
TEST(QuantMPEG4, QuantiseThenReconstructStaysWithinOneStep) {
  QXV_SEEDED_RNG(rng);
  forEveryQp(rng, true, [&](const QpCase& k) {
          const auto [bpp, qp, intra, matrix, m] = k;
          QuantSpecMemory fwd, inv;
          ASSERT_EQ(fwd.init(intra ? QuantKind::FwdIntra : QuantKind::FwdInter, matrix ? m.data() : nullptr, bpp), 0);
          ASSERT_EQ(inv.init(intra ? QuantKind::InvIntra : QuantKind::InvInter, matrix ? m.data() : nullptr, bpp), 0);
          int16_t b[64], x[64];
          // The input stops at half of the saturation bound. The error measured below then comes
          // from quantising, not from inputs at the edge of the range.
          ref::drawBlock(rng, x, -ref::satHi(bpp) / 2, ref::satHi(bpp) / 2, 63);
          std::copy(x, x + 64, b);
          int32_t count;
          ASSERT_EQ(runFwd(intra, b, fwd, qp, &count, 0), 0);
          // The levels are kept before the inverse pass overwrites them, because the loop below
          // needs them to recognise bounded ones.
          int16_t level[64];
          std::copy(b, b + 64, level);
          ASSERT_EQ(runInv(intra, b, 63, inv, qp, 0), 0);
          // Intra DC is skipped because its step is the DC scaler and not 2 QP. Index 63 is
          // skipped in all cases because mismatch control may change it by one in the matrix
          // method.
          for (int i = intra ? 1 : 0; i < 63; ++i) {
            // A level at the bound of 2047 may stand for a much larger coefficient, so its
            // reconstruction can miss by any number of steps.
            if (std::abs(level[i]) >= 2047) continue;  // bounded level
            // At QP 10 the allowed error is 20 for flat intra and 20 + 5 = 25 for flat inter. With
            // a weight of 16 it is 10 * 16 / 8 + 1 = 21, where the 1 makes up for the integer
            // divisions.
            const int64_t step = matrix ? qp * m[i] / 8 + 1 : 2 * qp + (intra ? 0 : qp / 2);
            ASSERT_LE(std::abs(int64_t(b[i]) - x[i]), step)
                << (intra ? "intra" : "inter") << (matrix ? " matrix" : " flat") << " bpp " << bpp << " QP " << qp
                << " at " << i << ": " << x[i] << " -> " << b[i];
          }
        });
}

// ---------------------------------------------------------------------------
// Worked examples (8 bits unless stated).

enum class Op { FwdInter, FwdIntra, InvInter, InvIntra };

// Each example places one coefficient in an otherwise zero block. The index matters for intra,
// where 0 selects the DC rule, and no example uses 63, which mismatch control may alter.
struct Example {
  Op op;
  int bpp, weight;  // weight: every matrix entry, 0 for no matrix
  int qp, chroma, index, in, out;
};

// Flat inter takes QP / 2 off the magnitude and divides by 2 QP: at QP 10, 24 gives 19 div 20 = 0,
// 25 gives 1 and -100 gives -(95 div 20) = -4. Flat intra AC only divides, so 20 is already enough
// for level 1. The same input of 1130 differs between 8 and 9 bits because the two depths take
// different arithmetic paths.
constexpr Example kExamples[] = {
    // Forward inter, no matrix.
    {Op::FwdInter, 8, 0, 10, 0, 5, 24, 0},
    {Op::FwdInter, 8, 0, 10, 0, 5, 25, 1},
    {Op::FwdInter, 8, 0, 10, 0, 5, -100, -4},
    {Op::FwdInter, 8, 0, 31, 0, 9, 1130, 18},  // the reciprocal gives one above (1130 - 15) div 62
    {Op::FwdInter, 9, 0, 31, 0, 9, 1130, 17},  // the float path does not
    {Op::FwdInter, 12, 0, 1, 0, 3, 30000, 2047},
    {Op::FwdInter, 12, 0, 1, 0, 3, -30000, -2047},
    {Op::FwdInter, 8, 0, 1, 0, 3, 8000, 4000},  // the integer flat path has no level bound
    // Forward intra, no matrix.
    {Op::FwdIntra, 8, 0, 10, 0, 1, 19, 0},
    {Op::FwdIntra, 8, 0, 10, 0, 1, 20, 1},
    {Op::FwdIntra, 8, 0, 10, 0, 0, 8, 0},
    {Op::FwdIntra, 8, 0, 10, 0, 0, 9, 1},
    {Op::FwdIntra, 8, 0, 10, 0, 0, -9, -1},
    {Op::FwdIntra, 8, 0, 10, 0, 0, 100, 6},
    {Op::FwdIntra, 8, 0, 10, 1, 0, 5, 0},
    {Op::FwdIntra, 8, 0, 10, 1, 0, 6, 1},
    {Op::FwdIntra, 8, 0, 1, 0, 0, 3, 0},
    {Op::FwdIntra, 8, 0, 4, 0, 0, 4, 1},
    {Op::FwdIntra, 8, 0, 2, 1, 0, -4, -1},
    {Op::FwdIntra, 8, 0, 3, 0, 0, -3, 0},
    {Op::FwdIntra, 12, 0, 1, 0, 0, 30000, 2047},
    // Matrix method.
    {Op::FwdIntra, 8, 16, 10, 0, 7, 10, 0},
    {Op::FwdIntra, 9, 16, 10, 0, 7, 10, 1},
    {Op::FwdIntra, 8, 16, 10, 0, 7, 12, 1},
    {Op::FwdInter, 8, 1, 1, 0, 7, 2048, 2047},
    // Inverse, no matrix.
    {Op::InvInter, 8, 0, 10, 0, 4, 3, 69},
    {Op::InvInter, 8, 0, 11, 0, 4, -3, -77},
    {Op::InvInter, 8, 0, 10, 0, 4, 200, 2047},
    {Op::InvIntra, 8, 0, 10, 0, 4, -200, -2048},
    {Op::InvInter, 4, 0, 1, 0, 4, 100, 127},
    // Inverse, matrix.
    {Op::InvInter, 8, 16, 10, 0, 4, 3, 70},
    {Op::InvInter, 8, 16, 10, 0, 4, -3, -70},
    {Op::InvIntra, 8, 16, 10, 0, 4, 3, 60},
    {Op::InvIntra, 8, 5, 10, 0, 4, -3, -18},
};

TEST(QuantMPEG4, WorkedExamples) {
  for (const Example& e : kExamples) {
    Matrix m;
    m.fill(static_cast<uint8_t>(e.weight));
    // Weight 0 means the null pointer, which selects the flat method. The zero-filled array itself
    // is never passed on.
    const uint8_t* mp = e.weight ? m.data() : nullptr;
    QuantSpecMemory s;
    // The enum value of op is used as an index here, so this array must keep the order in which Op
    // declares its members.
    const QuantKind kinds[] = {QuantKind::FwdInter, QuantKind::FwdIntra, QuantKind::InvInter, QuantKind::InvIntra};
    ASSERT_EQ(s.init(kinds[static_cast<int>(e.op)], mp, e.bpp), qxvStatusOk);
    int16_t b[64] = {};
    b[e.index] = static_cast<int16_t>(e.in);
    int32_t count = -1;
    qxvStatus st = qxvStatusOk;
    switch (e.op) {
      case Op::FwdInter: st = qxviQuantInter_MPEG4_16s_C1I(b, s.fwd(), e.qp, &count); break;
      // Intra DC is divided by a scaler and rounded to nearest with halves away from zero. At QP
      // 10 the luma scaler is 18, so 8 gives 0, 9 gives 1 and 100 gives 6. The chroma scaler is
      // 11, so 5 gives 0 and 6 gives 1.
      case Op::FwdIntra: st = qxviQuantIntra_MPEG4_16s_C1I(b, s.fwd(), e.qp, &count, e.chroma); break;
      // The flat inverse computes QP * (2 * 3 + 1) for level 3 and takes 1 off when QP is even: 70
      // - 1 = 69 at QP 10, and 77 at QP 11. Level 200 at QP 10 would be 4009 and saturates to
      // 2047, while at 4 bits the bound is 127.
      case Op::InvInter: st = qxviQuantInvInter_MPEG4_16s_C1I(b, 63, s.inv(), e.qp); break;
      // With a matrix, intra uses 2 * level * weight * QP / 16, so level 3 at weight 16 and QP 10
      // gives 60. Negative results are cut towards zero: -3 at weight 5 gives -18.75, which
      // becomes -18.
      case Op::InvIntra: st = qxviQuantInvIntra_MPEG4_16s_C1I(b, 63, s.inv(), e.qp, e.chroma); break;
    }
    const std::string what = "op " + std::to_string(static_cast<int>(e.op)) + " bpp " + std::to_string(e.bpp) +
                             " weight " + std::to_string(e.weight) + " QP " + std::to_string(e.qp) + " in " +
                             std::to_string(e.in);
    ASSERT_EQ(st, qxvStatusOk) << what;
    // Only the chosen index is compared. With a matrix, an even sum such as 70 also changes
    // coefficient 63, and that belongs to the mismatch test.
    EXPECT_EQ(b[e.index], e.out) << what;
    if (e.op == Op::FwdInter || e.op == Op::FwdIntra) {
      // All other coefficients are zero, so the count depends on this one level.
      EXPECT_EQ(count, e.out != 0 ? 1 : 0) << what;
    }
  }
}

TEST(QuantMPEG4, CountIsOfNonzeroLevels) {
  QuantSpecMemory s;
  ASSERT_EQ(s.init(QuantKind::FwdInter, nullptr, 8), 0);
  int16_t b[64] = {};
  // At QP 10 these become 0, 1 and -4. The 24 falls into the dead zone, so two levels remain
  // although three inputs were nonzero.
  b[0] = 24, b[17] = 25, b[63] = -100;
  int32_t count = -1;
  ASSERT_EQ(qxviQuantInter_MPEG4_16s_C1I(b, s.fwd(), 10, &count), 0);
  EXPECT_EQ(count, 2);
  // A clamped level counts once; a zero DC level does not count.
  QuantSpecMemory si;
  Matrix m;
  m.fill(1);
  ASSERT_EQ(si.init(QuantKind::FwdIntra, m.data(), 8), 0);
  int16_t c[64] = {};
  // The DC scaler is 8 at QP 1, so 3 rounds to 0. With weight 1, the 2048 exceeds the level bound
  // and is cut to 2047.
  c[0] = 3, c[5] = 2048;
  ASSERT_EQ(qxviQuantIntra_MPEG4_16s_C1I(c, si.fwd(), 1, &count, 0), 0);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[5], 2047);
  // The variable still held 2 from the call before, so this also shows that the export stores a
  // fresh count instead of adding to it.
  EXPECT_EQ(count, 1);
}

// ---------------------------------------------------------------------------
// Mismatch control and the processed rows.

TEST(QuantInvMPEG4, MismatchControlToggles63WhenTheSumIsEven) {
  Matrix m16;
  // A weight of 16 cancels the division by 16, which keeps the sums easy to follow: inter level 1
  // at QP 2 gives (2 + 1) * 2 = 6.
  m16.fill(16);
  struct Case {
    bool intra;
    int qp, chroma, last, dc;
    int want0, want63;
  };
  // Only the DC is nonzero, so the parity of the whole sum is that of want0. Coefficient 63 starts
  // at 0 and ends at 1 when the sum is even. The intra rows take luma scaler 8 (5 * 8 = 40) and
  // chroma scaler 9 (5 * 9 = 45).
  const Case cases[] = {
      {false, 2, 0, 0, 1, 6, 1},   // sum 6: even
      {false, 1, 0, 0, 1, 3, 0},   // sum 3: odd
      {true, 1, 0, 0, 5, 40, 1},   // dcRec 40 even, no AC pass
      {true, 5, 1, 0, 5, 45, 0},   // chroma dcs 9: 45 odd
  };
  for (const Case& c : cases) {
    QuantSpecMemory s;
    ASSERT_EQ(s.init(c.intra ? QuantKind::InvIntra : QuantKind::InvInter, m16.data(), 8), 0);
    int16_t b[64] = {};
    b[0] = static_cast<int16_t>(c.dc);
    ASSERT_EQ(runInv(c.intra, b, c.last, s, c.qp, c.chroma), 0);
    EXPECT_EQ(b[0], c.want0) << "QP " << c.qp;
    EXPECT_EQ(b[63], c.want63) << "QP " << c.qp;
  }
  // The toggle: v - 1 for odd v, v + 1 for even v, at the bounds too; a
  // negative lastIndex processes nothing, then toggles.
  const int16_t v63[][2] = {{0, 1}, {1, 0}, {-1, -2}, {2047, 2046}, {-2048, -2047}};
  QuantSpecMemory s;
  ASSERT_EQ(s.init(QuantKind::InvInter, m16.data(), 8), 0);
  for (const auto& v : v63) {
    int16_t b[64];
    // The stored values 1..63 add up to 2016, so with an odd coefficient 63 the whole block has an
    // odd sum. The toggle must happen all the same, because unprocessed rows add nothing and an
    // empty sum is even.
    for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(i + 1);
    b[63] = v[0];
    ASSERT_EQ(qxviQuantInvInter_MPEG4_16s_C1I(b, -1, s.inv(), 10), 0);
    for (int i = 0; i < 63; ++i) EXPECT_EQ(b[i], i + 1);
    EXPECT_EQ(b[63], v[1]);
  }
}

// lastIndex 9 reconstructs rows 0 and 1 and leaves the others alone (index
// 63 only moves by mismatch control); above 63 acts as 63, negative as no
// row; the block's exact footprint lies in guarded memory.
TEST(QuantInvMPEG4, ProcessesWholeRowsUpToLastIndex) {
  QXV_SEEDED_RNG(rng);
  for (const int bpp : {8, 12})
    for (const int qp : {3, 200})
      for (const bool intra : {false, true})
        for (const bool matrix : {false, true}) {
          // A quantiser of 200 is valid at 12 bits, where the bound is 511, but not at 8, where it
          // is 31.
          if (qp > qpMax(bpp)) continue;
          const Matrix m = drawMatrix(rng, 0);
          QuantSpecMemory s;
          ASSERT_EQ(s.init(intra ? QuantKind::InvIntra : QuantKind::InvInter, matrix ? m.data() : nullptr, bpp), 0);
          int16_t orig[64];
          ref::drawBlock(rng, orig, -2047, 2047, 9);
          // Rows 2 to 7 get levels of their own, so that reconstructing a row too many would
          // change them. Zeros there would come out as zeros and hide the mistake.
          for (int i = 16; i < 63; ++i) orig[i] = static_cast<int16_t>(rng.range(-2047, 2047));
          int64_t want[64];
          // The model works on the full block, including the levels past row 1. Its output is
          // therefore used for indices 0 to 15 and ignored beyond them.
          ref::invMpeg4Block(orig, want, bpp, qp, matrix ? m.data() : nullptr, intra, false);
          GuardedSpan<int16_t> blk(64, qxvtest::kGuardPlacements[rng.range(0, 1)]);
          std::copy(orig, orig + 64, blk.data());
          ASSERT_EQ(runInv(intra, blk.data(), 9, s, qp, 0), 0);
          for (int i = 0; i < 16; ++i) EXPECT_EQ(blk[i], want[i]) << i;  // rows 2.. do not reach 0..15's sums
          for (int i = 16; i < 63; ++i) EXPECT_EQ(blk[i], orig[i]) << i;
          if (!matrix) {
            // The flat method has no mismatch control, so here even coefficient 63 must keep its
            // input value. With a matrix it may have moved by one and is not checked.
            EXPECT_EQ(blk[63], orig[63]);
          }
          // Above 63 as 63.
          for (const int last : {64, 1000, INT_MAX}) {
            int16_t b63[64];
            ref::drawBlock(rng, b63, -2047, 2047, 63);
            // The block ends right at the guard, so a lastIndex of 1000 that was not limited to 63
            // would run into it at once instead of silently reading on.
            GuardedSpan<int16_t> big(64, Placement::guardAfter());
            std::copy(b63, b63 + 64, big.data());
            // The expected values come from the same export with lastIndex 63, not from the model,
            // since the claim is that both calls act alike.
            ASSERT_EQ(runInv(intra, b63, 63, s, qp, 0), 0);
            ASSERT_EQ(runInv(intra, big.data(), last, s, qp, 0), 0);
            for (int i = 0; i < 64; ++i) EXPECT_EQ(big[i], b63[i]) << "lastIndex " << last << " at " << i;
          }
        }
}

// ---------------------------------------------------------------------------
// Check orders: null pointers, tag, quantiser; nothing written on error.

struct CheckCase {
  const char* what;
  bool nullBlock, nullSpec, nullCount;
  // A negative value asks checkOrders to pick a kind other than the export's own, so that the tag
  // is wrong whichever export is under test.
  int specKind;  // QuantKind, or 4: a warping tag, 5: a valid tag on a bad bit depth
  int qp;
  qxvStatus want;
};

void fillOtherObject(QuantSpecMemory& s, int kind, bool fwd) {
  // The object begins at the first 16-byte boundary in the memory, so the raw address is rounded
  // up: one ending in hex 8 moves on by 8 bytes, and an aligned one stays.
  uint8_t* obj = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(s.p()) + 15) & ~uintptr_t{15});
  // The tag is at byte 392 of a forward object and byte 136 of an inverse one, with the bit depth
  // 8 bytes before it. These offsets mirror the layout structs and have to change with them.
  const int tagAt = fwd ? 392 : 136;
  if (kind == 4) {
    // Just the four tag bytes are replaced. The rest stays a valid object, so the tag alone can
    // cause the rejection.
    std::memcpy(obj + tagAt, "QAMC", 4);
  } else {  // the right tag over a bit depth of 13
    // 13 is one above the largest depth the tests use. The tag still matches, so the export has to
    // look at the bit depth as well, and it reports this as a tag mismatch.
    const int32_t bpp = 13;
    std::memcpy(obj + tagAt - 8, &bpp, 4);
  }
}

void checkOrders(const char* name, QuantKind own, bool fwd,
                 const std::function<qxvStatus(int16_t*, QuantSpecMemory*, int, int32_t*)>& call) {
  // Most failing rows carry a second fault, and the status tells which check comes first:
  // pointers, then the tag, then the quantiser. The spec is made for 8 bits, so 31 is the last
  // valid QP.
  const std::vector<CheckCase> cases = {
      {"null block, wrong tag, QP 0", true, false, false, -1, 0, qxvStatusMissingPointer},
      {"null spec, QP 0", false, true, false, static_cast<int>(own), 0, qxvStatusMissingPointer},
      {"null count, wrong tag", false, false, true, -1, 0, qxvStatusMissingPointer},
      {"forward inter spec, QP 0", false, false, false, 0, 0, qxvStatusTagMismatch},
      {"forward intra spec, QP 0", false, false, false, 1, 0, qxvStatusTagMismatch},
      {"inverse inter spec, QP 0", false, false, false, 2, 0, qxvStatusTagMismatch},
      {"inverse intra spec, QP 0", false, false, false, 3, 0, qxvStatusTagMismatch},
      {"warping spec", false, false, false, 4, 1, qxvStatusTagMismatch},
      {"bit depth 13 behind the tag", false, false, false, 5, 1, qxvStatusTagMismatch},
      {"QP 0", false, false, false, static_cast<int>(own), 0, qxvStatusBadQuantiser},
      {"QP -1", false, false, false, static_cast<int>(own), -1, qxvStatusBadQuantiser},
      {"QP 32", false, false, false, static_cast<int>(own), 32, qxvStatusBadQuantiser},
      {"QP 31", false, false, false, static_cast<int>(own), 31, qxvStatusOk},
  };
  for (const CheckCase& c : cases) {
    // The inverse exports have no count argument, so a null count is no error for them.
    if (c.nullCount && !fwd) continue;
    // The next kind in the cycle is always a wrong one: inverse intra, number 3, wraps around to
    // forward inter, number 0.
    int kind = c.specKind < 0 ? (static_cast<int>(own) + 1) % 4 : c.specKind;
    // The table lists all four kinds as mismatches. The one that matches the export under test is
    // skipped, as its tag is right.
    if (kind == static_cast<int>(own) && c.want == qxvStatusTagMismatch) continue;
    QuantSpecMemory s;
    // Kinds 4 and 5 start from a valid object of the export's own kind, which fillOtherObject then
    // damages in one place.
    ASSERT_EQ(s.init(kind >= 4 ? own : static_cast<QuantKind>(kind), nullptr, 8), 0);
    if (kind >= 4) fillOtherObject(s, kind, fwd);
    int16_t b[64];
    // The pattern runs from -50 to 139, so a block that was cleared or partly quantised before an
    // error was reported can be told from the original.
    for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(3 * i - 50);
    int32_t count = -77;
    const qxvStatus st = call(c.nullBlock ? nullptr : b, c.nullSpec ? nullptr : &s, c.qp, c.nullCount ? nullptr : &count);
    EXPECT_EQ(st, c.want) << name << ": " << c.what;
    // A successful call is free to change block and count, so the unchanged check applies to the
    // failing rows.
    if (st != qxvStatusOk) {
      for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 3 * i - 50) << name << ": " << c.what;
      EXPECT_EQ(count, -77) << name << ": " << c.what;
    }
  }
}

TEST(QuantMPEG4, CheckOrders) {
  // A null spec case arrives as a null QuantSpecMemory pointer. It is passed through as null,
  // because calling fwd or inv on it would be undefined.
  auto fs = [](QuantSpecMemory* s) { return s ? s->fwd() : nullptr; };
  auto is = [](QuantSpecMemory* s) { return s ? s->inv() : nullptr; };
  checkOrders("QuantInter", QuantKind::FwdInter, true, [&](int16_t* b, QuantSpecMemory* s, int qp, int32_t* n) {
    return qxviQuantInter_MPEG4_16s_C1I(b, fs(s), qp, n);
  });
  checkOrders("QuantIntra", QuantKind::FwdIntra, true, [&](int16_t* b, QuantSpecMemory* s, int qp, int32_t* n) {
    return qxviQuantIntra_MPEG4_16s_C1I(b, fs(s), qp, n, 0);
  });
  // The count pointer is left unnamed and unused. checkOrders still expects its marker value after
  // an error, which holds trivially here.
  checkOrders("QuantInvInter", QuantKind::InvInter, false, [&](int16_t* b, QuantSpecMemory* s, int qp, int32_t*) {
    return qxviQuantInvInter_MPEG4_16s_C1I(b, 63, is(s), qp);
  });
  checkOrders("QuantInvIntra", QuantKind::InvIntra, false, [&](int16_t* b, QuantSpecMemory* s, int qp, int32_t*) {
    return qxviQuantInvIntra_MPEG4_16s_C1I(b, 63, is(s), qp, 1);
  });
  // The bound follows the bit depth: 511 at 12 bits, 1 at 4.
  int16_t b[64] = {};
  int32_t n;
  QuantSpecMemory s12, s4;
  ASSERT_EQ(s12.init(QuantKind::FwdInter, nullptr, 12), 0);
  ASSERT_EQ(s4.init(QuantKind::FwdInter, nullptr, 4), 0);
  // The calls come in pairs on either side of the bound, and the bound belongs to the spec: QP 2
  // is refused with the 4-bit spec although an 8-bit one would accept it.
  EXPECT_EQ(qxviQuantInter_MPEG4_16s_C1I(b, s12.fwd(), 511, &n), qxvStatusOk);
  EXPECT_EQ(qxviQuantInter_MPEG4_16s_C1I(b, s12.fwd(), 512, &n), qxvStatusBadQuantiser);
  EXPECT_EQ(qxviQuantInter_MPEG4_16s_C1I(b, s4.fwd(), 1, &n), qxvStatusOk);
  EXPECT_EQ(qxviQuantInter_MPEG4_16s_C1I(b, s4.fwd(), 2, &n), qxvStatusBadQuantiser);
}

// ---------------------------------------------------------------------------
// Kernels against their scalar twins at every QP of every bit depth, on
// blocks at every even alignment and against guard pages, with random,
// extreme and opposed levels, and matrices of random weights, all 1 and all
// 255.

struct FwdKernel {
  const char* name;
  ownQuantFwd_MPEG4Kernel *simd, *scalar;
  // Tells the sweep whether to hand over the weight and reciprocal tables. The flat kernels share
  // the signature but get null for both.
  bool matrix;
};
constexpr FwdKernel kFwdKernels[] = {
    {"QuantInterFlat", ownqxviQuantInterFlat_MPEG4, ownqxviQuantInterFlat_MPEG4_scalar, false},
    {"QuantIntraFlat", ownqxviQuantIntraFlat_MPEG4, ownqxviQuantIntraFlat_MPEG4_scalar, false},
    {"QuantInterMatrix", ownqxviQuantInterMatrix_MPEG4, ownqxviQuantInterMatrix_MPEG4_scalar, true},
    {"QuantIntraMatrix", ownqxviQuantIntraMatrix_MPEG4, ownqxviQuantIntraMatrix_MPEG4_scalar, true},
};
struct InvKernel {
  const char* name;
  // The flat inverse kernel takes no weights and so has another signature, which is why it is
  // missing from this table and swept separately.
  ownQuantInvMatrix_MPEG4Kernel *simd, *scalar;
};
constexpr InvKernel kInvKernels[] = {
    {"QuantInvInterMatrix", ownqxviQuantInvInterMatrix_MPEG4, ownqxviQuantInvInterMatrix_MPEG4_scalar},
    {"QuantInvIntraMatrix", ownqxviQuantInvIntraMatrix_MPEG4, ownqxviQuantInvIntraMatrix_MPEG4_scalar},
};

// Full coverage (alignments and every fill) at the QPs where the kernel
// forms change, random fills at every placement elsewhere.
TwinOptions twinOptions(int qp, int bpp) {
  // 8 and 9 as well as 128 and 129 stand on either side of a change of form. The small quantisers,
  // 31 and the largest one of the depth are the ends of the ranges.
  const bool edge = qp <= 2 || qp == 8 || qp == 9 || qp == 31 || qp == 128 || qp == 129 || qp == qpMax(bpp);
  return edge ? TwinOptions(Coverage::Full, {}, 30) : TwinOptions(Coverage::Full, {Fill::Random}, 30);
}

std::vector<TwinArg> blockArg(int rep) {
  // Odd repetitions draw from the whole range -2048..2047, and even ones use mixed fills. The
  // callers pass QP, so neighbouring quantisers get different kinds of input.
  return {rep % 2 ? twinInOut<int16_t>(64).packed().values(-2048, 2047) : twinInOut<int16_t>(64).packed().mixed(40)};
}

TEST(QuantMPEG4Kernels, ForwardKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const FwdKernel& k : kFwdKernels)
    for (int bpp = 4; bpp <= 12; ++bpp)
      for (int qp = 1; qp <= qpMax(bpp); ++qp) {
        QuantSpecMemory s;
        // QP modulo 3 rotates through random weights, all 1 and all 255. At 4 bits QP 1 is the
        // only quantiser, so that depth is tested with weights of 1.
        const Matrix m = drawMatrix(rng, qp % 3);
        // A forward inter spec feeds the intra kernels too. The kernels receive bare tables and
        // never see the tag, so one kind is enough here.
        ASSERT_EQ(s.init(QuantKind::FwdInter, k.matrix ? m.data() : nullptr, bpp), 0);
        // The layout pointer refers to memory owned by s, which therefore has to live until the
        // sweep below is done. The tag given here must match the kind used in init, or the result
        // is null.
        const ownQuantFwdLayout* o = ownQuantSpecOf<ownQuantFwdLayout>(s.p(), kQuantTagFwdInter);
        ASSERT_NE(o, nullptr);
        auto run = [&](ownQuantFwd_MPEG4Kernel* f) {
          return [=](const TwinCall& c) {
            // The kernel's return value is passed on to SweepTwins along with the block it
            // changed.
            return f(c.p<int16_t>(0), k.matrix ? o->matrix : nullptr, k.matrix ? o->recip : nullptr, bpp, qp);
          };
        };
        ASSERT_TRUE(SweepTwins(std::string(k.name) + " bpp " + std::to_string(bpp) + " QP " + std::to_string(qp),
                               blockArg(qp), run(k.scalar), run(k.simd), rng, twinOptions(qp, bpp)));
      }
}

TEST(QuantMPEG4Kernels, InverseKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (int bpp = 4; bpp <= 12; ++bpp)
    for (int qp = 1; qp <= qpMax(bpp); ++qp) {
      // The kernels take the saturation bounds as a table row, selected directly by bit depth. The
      // exports would get the depth from the spec instead.
      const int16_t* row = CoefClampRows_MPEG4[bpp].v;
      // Every fourth QP processes the whole block. The others may stop anywhere, including at -1,
      // where no row is reconstructed.
      const int last = qp % 4 == 0 ? 63 : static_cast<int>(rng.range(-1, 63));
      const std::string what = " bpp " + std::to_string(bpp) + " QP " + std::to_string(qp) + " lastIndex " +
                               std::to_string(last);
      // This adapter returns nothing, unlike the one for the matrix kernels below, so the flat
      // twins are compared through the block alone.
      auto flat = [&](ownQuantInvFlat_MPEG4Kernel* f) {
        return [=](const TwinCall& c) { f(c.p<int16_t>(0), last, qp, row); };
      };
      ASSERT_TRUE(SweepTwins("QuantInvFlat" + what, blockArg(qp), flat(ownqxviQuantInvFlat_MPEG4_scalar),
                             flat(ownqxviQuantInvFlat_MPEG4), rng, twinOptions(qp, bpp)));
      QuantSpecMemory s;
      const Matrix m = drawMatrix(rng, qp % 3);
      ASSERT_EQ(s.init(QuantKind::InvInter, m.data(), bpp), 0);
      // The weights of one inverse inter spec serve both matrix kernels, in the same way as in the
      // forward test. The pointer stays valid as long as s does.
      const uint16_t* w = ownQuantSpecOf<ownQuantInvLayout>(s.p(), kQuantTagInvInter)->matrix;
      for (const InvKernel& k : kInvKernels) {
        auto run = [&](ownQuantInvMatrix_MPEG4Kernel* f) {
          return [=](const TwinCall& c) { return f(c.p<int16_t>(0), last, w, qp, row); };
        };
        // Both kernels run with the same weights, QP and lastIndex, so a failure in one of them
        // alone points to its own inter or intra handling.
        ASSERT_TRUE(SweepTwins(k.name + what, blockArg(qp), run(k.scalar), run(k.simd), rng, twinOptions(qp, bpp)));
      }
    }
}

}  // namespace
