// High-depth chroma reconstruction, 4:2:0 (32s16u) and 4:2:2 (16s8u and
// 32s16u): every entry against a reference decoder written from the
// standard (8.3.4 prediction, 4:2:0 and 4:2:2; 8.5.11 DC; 8.5.12 blocks;
// Clip1; the bypass adding the coefficients unchanged) at bit depths 8 to 14
// with shared and separate cursors, the Cb record's depth governing both
// planes; the 4:2:0 entries at bit depth 8 equal to the 8-bit caller-scale
// exports; the 16s8u and 32s16u 4:2:2 forms equal at bit depth 8; check
// orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "high_fixture.h"
#include "qxvmd.h"

namespace {

using namespace recontest;
namespace iref = qxvtest::intraref;

// Runs each drawn call twice: reconstructs() predicts and adds residuals on reference planes, then
// passes the same samples and coefficients to the library through call() and compares status,
// samples and cursors. The library writes in place, so the expected planes are set up before the
// call. randomCase() feeds the random tests; the later tests compare entries with one another or
// use fixed inputs. One generator runs through a random test, so an added or moved draw changes
// what follows it.
enum class Op { Inter, Intra, Half };
const char* name(Op o) {
  // Indexed by the enumerator's value, so the strings must stay in the order of Op.
  static const char* const n[] = {"Inter", "Intra", "IntraHalf"};
  return n[static_cast<int>(o)];
}

// One plane of a call: the samples (8- or 16-bit) and the record.
template <bool Deep>
struct ChromaPlane {
  using Pixel = std::conditional_t<Deep, uint16_t, uint8_t>;
  using C = std::conditional_t<Deep, int32_t, int16_t>;
  // The step is given in bytes whatever the sample size, so a 16-bit plane needs at least twice
  // the step of an 8-bit one for the same width.
  ChromaPlane(int h, int stepBytes, Placement pl) : p(8, h, 1, 0, stepBytes, pl) {}
  MbPlaneOf<Pixel> p;
};

struct Case {
  Op op;
  int H;  // 8 (4:2:0) or 16 (4:2:2)
  int bitDepth;
  // Index 0 is Cb and index 1 is Cr, here and in the two arrays below.
  int qp[2];
  // Bit 0 says that the plane's DC array is coded, bit k + 1 that 4x4 block k is. 4:2:0 uses bits
  // 1 to 4 for its blocks and 4:2:2 bits 1 to 8.
  uint32_t cbp[2];
  // Takes effect only together with a quantiser of 0; with another quantiser the reference scales
  // and transforms as usual.
  bool bypass[2];
  // A set edge bit means a missing neighbour: 1 is left, 4 is upper, 16 is upper-left. The lower
  // word matters to the half entries alone, and there only its bit 1, for the left side of the
  // lower half.
  uint32_t mode, upperEdge, lowerEdge;
  bool sharedCursor;
};

// Picks the entry from the height, the operation and Deep and returns its status unchanged. The DC
// scales reach the 4:2:2 entries only.
template <bool Deep>
qxvStatus call(const Case& c, qxvH264HighReconstructChromaPair* pair, uint32_t dcCb, uint32_t dcCr) {
  // At 4:2:0 Deep is not looked at: call<false> with height 8 would still run a 32s16u entry, so
  // 8-bit callers must use height 16.
  if (c.H == 8) {
    switch (c.op) {
      case Op::Inter: return qxviReconstructChromaInter4x4_H264High_32s16u_IP2R(pair);
      case Op::Intra: return qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R(pair, c.mode, c.upperEdge);
      default: return qxviReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(pair, c.mode, c.upperEdge, c.lowerEdge);
    }
  }
  switch (c.op) {
    case Op::Inter:
      return Deep ? qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R(pair, dcCb, dcCr)
                  : qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R(pair, dcCb, dcCr);
    case Op::Intra:
      return Deep ? qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R(pair, c.mode, c.upperEdge, dcCb, dcCr)
                  : qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R(pair, c.mode, c.upperEdge, dcCb, dcCr);
    default:
      return Deep ? qxviReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(pair, c.mode, c.upperEdge, c.lowerEdge,
                                                                              dcCb, dcCr)
                  : qxviReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(pair, c.mode, c.upperEdge, c.lowerEdge,
                                                                             dcCb, dcCr);
  }
}

// The prediction rule of the entries: -11 for a mode above 3 (whole
// entries), -117 for a mode a half entry lacks or that needs a missing
// neighbour.
qxvStatus predictionStatus(const Case& c, bool upper, const bool* left, bool corner) {
  // Tested first, and for whole entries only: mode 4 gives a range status there, while a half
  // entry reports the same mode as an unavailable neighbour on the next line.
  if (c.op == Op::Intra && c.mode > 3) return qxvStatusRangeViolation;
  // A half entry at 4:2:2 knows DC (mode 0) alone; at 4:2:0 it also knows vertical (mode 2).
  if (c.op == Op::Half && (c.H == 16 ? c.mode != 0 : c.mode != 0 && c.mode != 2)) return qxvStatusNeighbourUnavailable;
  bool allLeft = true;
  // Horizontal and plane prediction need the left column beside all rows, so one missing group of
  // four rows is enough to refuse them.
  for (int g = 0; g < c.H / 4; ++g) allLeft = allLeft && left[g];
  // DC does not appear here because it can be formed without neighbours. Mode 3 with an upper edge
  // word of 16 fails on the corner although both sides are present.
  if ((c.mode == 2 && !upper) || (c.mode == 1 && !allLeft) || (c.mode == 3 && !(upper && allLeft && corner)))
    return qxvStatusNeighbourUnavailable;
  return qxvStatusOk;
}

// The reference decoder of one call, and the call; checks status, samples
// and cursors. The 8-bit form draws levels whose reconstruction stays
// within 16 bits.
template <bool Deep>
::testing::AssertionResult reconstructs(const Case& c, Rng& rng, int stepBytes, Placement pl) {
  using P = ChromaPlane<Deep>;
  using C = typename P::C;
  // kB is the number of 4x4 blocks in a plane and also the length of its DC array: 4 at height 8,
  // 8 at height 16.
  const int depth = Deep ? c.bitDepth : 8, kB = c.H / 2;
  const int64_t m = maxSample(depth);
  // Cr gets a step four samples longer than Cb (8 bytes deep, 4 bytes otherwise), so an entry that
  // used one record's step for both planes would write to the wrong rows.
  std::unique_ptr<P> planes[2] = {std::make_unique<P>(c.H, stepBytes, pl),
                                  std::make_unique<P>(c.H, stepBytes + 2 * static_cast<int>(sizeof(C)), pl)};
  std::vector<RefPlane> want;
  for (auto& p : planes) {
    p->p.plane.fillRandom(rng, 0, static_cast<typename P::Pixel>(m));
    // Built after the random fill and before the call, since prediction reads the neighbours from
    // here and the call overwrites the block.
    want.emplace_back(p->p, depth);
  }
  // Prediction.
  const bool upper = !(c.upperEdge & 4), corner = !(c.upperEdge & 16);
  bool left[4];
  // Each flag covers four rows. A half entry switches to the lower word halfway down: at height 16
  // groups 0 and 1 use the upper word and groups 2 and 3 the lower one; at height 8 the change
  // comes at group 1.
  for (int g = 0; g < c.H / 4; ++g) left[g] = !(((c.op == Op::Half && g >= c.H / 8) ? c.lowerEdge : c.upperEdge) & 1);
  qxvStatus wantStatus = c.op == Op::Inter ? qxvStatusOk : predictionStatus(c, upper, left, corner);
  // When a refusal is expected the reference plane keeps its random samples, so the comparison at
  // the end proves that the call wrote nothing.
  if (c.op != Op::Inter && wantStatus == qxvStatusOk)
    for (RefPlane& w : want) {
      // Sized for the larger format, 8 x 16 samples.
      int pred[128];
      iref::intraChroma(static_cast<int>(c.mode), w.neighbours(0, 0, 8, c.H), upper, left, c.H, depth, pred);
      w.put(0, 0, 8, c.H, pred);
    }
  // Residual: DC blocks of both planes first, then the AC blocks.
  std::vector<int16_t> scales[2];
  uint32_t dcScale[2] = {0, 0};
  std::vector<C> dcStream[2], acStream[2];
  // If the call should be refused, or neither plane has a coded bit, the streams stay empty and
  // the cursors are expected not to move. If just one plane is coded, the other still passes
  // through and gets a zero residual.
  if (wantStatus == qxvStatusOk && (c.cbp[0] || c.cbp[1]))
    for (int p = 0; p < 2; ++p) {
      std::vector<int64_t> ls;
      // Gives the same scales twice: 64-bit in ls for the reference and 16-bit for the record.
      scales[p] = highScales(rng, c.qp[p], 16, ls);
      const int w00 = static_cast<int>(rng.range(1, 255));
      // The 4:2:2 DC transform works at qp + 3, so its scale comes from (qp + 3) % 6; qp 36 gives
      // 39 and remainder 3. The weight is drawn apart from the block scales, so an entry that took
      // the DC scale from their first element would be caught.
      dcScale[p] = static_cast<uint32_t>(ref::levelScale4x4((c.qp[p] + 3) % 6, 0, 0, w00));
      // Both conditions are needed; the flag with a nonzero quantiser must leave the normal path
      // in use.
      const bool lossless = c.bypass[p] && c.qp[p] == 0;
      int64_t dc[8] = {};
      if (c.cbp[p] & 1) {
        int64_t lv[8];
        // Draws levels again with half the range until the transform fits its bounds. It ends
        // because the limit reaches 0 (60, 30, 15, 7, 3, 1, 0), where all levels are zero.
        for (int64_t limit = Deep ? 5000 : 60;; limit /= 2) {
          for (int i = 0; i < kB; ++i) lv[i] = rng.range(-limit, limit);
          if (lossless) {
            // Without a transform, level i is directly the DC value of block i, and no range test
            // is needed.
            for (int i = 0; i < kB; ++i) dc[i] = lv[i];
            break;
          }
          ref::Range range;
          // The formats scale DC differently: 4:2:0 uses the first block scale at the plane's own
          // quantiser, 4:2:2 the separate DC scale.
          if (c.H == 8)
            ref::chromaDC420(lv, c.qp[p], ls[0], dc, &range);
          else
            ref::chromaDC422(lv, c.qp[p], dcScale[p], dc, &range);
          // The narrow bound of 2000 leaves room in 16 bits for the AC part that is added to the
          // DC value later in the block transform.
          if (range.within(Deep ? -(1 << 24) : -2000, Deep ? 1 << 24 : 2000)) break;
        }
        // The raw levels go into the stream, not the transformed values, as the library has to do
        // the DC transform itself.
        for (int i = 0; i < kB; ++i) dcStream[p].push_back(static_cast<C>(lv[i]));
      }
      for (int k = 0; k < kB; ++k) {
        // Blocks run in raster order, two to a row: block 5 starts at x 4, y 8.
        const int bx = 4 * (k & 1), by = 4 * (k >> 1);
        int64_t r[16];
        if ((c.cbp[p] >> (k + 1)) & 1) {
          if (Deep) {
            // A coded block takes 16 stream values even though its DC comes from dc[k]; the value
            // at position 0 must be skipped, not added.
            for (int32_t v : highBlock4x4(rng, lossless, c.qp[p], ls.data(), &dc[k], depth, r))
              acStream[p].push_back(static_cast<C>(v));
          } else {
            const std::vector<int16_t> b = block4x4(rng, true, lossless, c.qp[p], ls.data(), &dc[k], r);
            acStream[p].insert(acStream[p].end(), b.begin(), b.end());
          }
        } else {
          // A block without AC levels still receives its DC. The inverse transform spreads it
          // evenly: dc 100 adds (100 + 32) >> 6 = 2 to all 16 samples, and dc 0 adds nothing.
          for (int64_t& v : r) v = lossless ? 0 : (dc[k] + 32) >> 6;
          // Under the bypass no transform spreads the DC, so it changes the block's first sample
          // alone.
          if (lossless) r[0] = dc[k];
        }
        want[static_cast<size_t>(p)].add(bx, by, r, 4);
      }
    }
  // The streams: one shared cursor (Cb DC, Cr DC, Cb AC, Cr AC) or one each.
  std::vector<C> s0, s1;
  if (c.sharedCursor) {
    // With a shared cursor both DC arrays come before any AC block, so an entry that finished Cb
    // before starting Cr would read wrong levels.
    for (auto* v : {&dcStream[0], &dcStream[1], &acStream[0], &acStream[1]}) s0.insert(s0.end(), v->begin(), v->end());
  } else {
    // With separate cursors each plane's DC array is followed directly by its own blocks.
    s0 = dcStream[0];
    s0.insert(s0.end(), acStream[0].begin(), acStream[0].end());
    s1 = dcStream[1];
    s1.insert(s1.end(), acStream[1].begin(), acStream[1].end());
  }
  // With a shared cursor s1 is empty and cs1 is not given to the call, so it must report 0 values
  // consumed.
  CoeffStreamOf<C> cs0(s0), cs1(s1);
  // Planes skipped above have no scales yet. The entries refuse a null scale pointer even when
  // nothing is coded, so a flat table stands in.
  for (auto& s : scales)
    if (s.empty()) s.assign(16, 16);
  qxvH264HighReconstructParams rec[2];
  for (int p = 0; p < 2; ++p) {
    CoeffStreamOf<C>& cs = p == 1 && !c.sharedCursor ? cs1 : cs0;
    // The record is declared for 32-bit levels and 16-bit samples; the 16s8u entries take the same
    // record with both pointers cast, so the casts must match the entry that call() selects.
    rec[p] = {reinterpret_cast<qxv32s**>(&cs.cursor), reinterpret_cast<qxv16u*>(planes[p]->p.mb()),
              planes[p]->p.step(), c.cbp[p], c.qp[p], scales[p].data(), c.bypass[p] ? 1u : 0u,
              p == 0 ? static_cast<uint32_t>(c.bitDepth) : 99u};  // Cr's depth is never read
  }
  qxvH264HighReconstructChromaPair pair = {&rec[0], &rec[1]};
  const qxvStatus st = call<Deep>(c, &pair, dcScale[0], dcScale[1]);
  // Compared before the samples, since a wrong status makes the sample differences meaningless.
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  // Checks the exact number of values read, including the skipped position 0 of each coded block.
  if (cs0.consumed() != static_cast<ptrdiff_t>(s0.size()) || cs1.consumed() != static_cast<ptrdiff_t>(s1.size()))
    return ::testing::AssertionFailure() << "cursors moved by " << cs0.consumed() << ", " << cs1.consumed();
  for (int p = 0; p < 2; ++p)
    if (::testing::AssertionResult r = want[static_cast<size_t>(p)].matches(planes[p]->p); !r) return r << " plane " << p;
  return ::testing::AssertionSuccess();
}

Case randomCase(Op op, int H, Rng& rng, int depth) {
  Case c{};
  c.op = op;
  c.H = H;
  c.bitDepth = depth;
  for (int p = 0; p < 2; ++p) {
    // The top quantiser grows by 6 with each extra bit: 39 at depth 8, 51 at depth 10, 75 at depth
    // 14.
    c.qp[p] = static_cast<int>(rng.range(0, highMaxQp(39, depth)));
    // One draw in eight is forced to 0, because the bypass needs that quantiser and a plain draw
    // would seldom give it.
    if (rng.range(0, 7) == 0) c.qp[p] = 0;
    // All nine bits are drawn at 4:2:0 too. Bits 5 to 8 have no block there, so the entries must
    // ignore them and read nothing for them.
    c.cbp[p] = rng.range(0, 5) == 0 ? 0 : rng.u32() & 0x1FF;
    c.bypass[p] = rng.coin();
  }
  // For half entries the range includes mode 1, and at 4:2:2 mode 2, so refusals are drawn along
  // with accepted calls.
  c.mode = static_cast<uint32_t>(rng.range(0, op == Op::Half ? 2 : 3));
  c.upperEdge = static_cast<uint32_t>(rng.range(0, 63));
  c.lowerEdge = static_cast<uint32_t>(rng.range(0, 63));
  // Half of the cases get the left, upper and corner neighbours back; otherwise missing edges
  // would turn many of the intra cases into plain refusals.
  if (rng.coin()) c.upperEdge &= ~(1u | 4u | 16u);
  c.sharedCursor = rng.coin();
  return c;
}

TEST(ReconstructChromaHigh, MatchesTheStandardAtEveryDepth) {
  QXV_SEEDED_RNG(rng);
  for (Op op : {Op::Inter, Op::Intra, Op::Half})
    for (int H : {8, 16})
      for (int depth = 8; depth <= 14; ++depth)
        for (int rep = 0; rep < 24; ++rep) {
          const Case c = randomCase(op, H, rng, depth);
          // 24 or 80 bytes, that is 12 or 40 samples. The step changes with rep % 3 and the
          // placement with rep & 1, so six repetitions go through all their pairings.
          const int step = (rep % 3 == 0 ? 12 : 40) * 2;
          EXPECT_TRUE(reconstructs<true>(c, rng, step, qxvtest::kGuardPlacements[rep & 1]))
              << name(op) << (H == 8 ? " 4:2:0" : " 4:2:2") << " depth " << depth << " qp " << c.qp[0] << "/"
              << c.qp[1] << " cbp " << c.cbp[0] << "/" << c.cbp[1] << " mode " << c.mode << " edges " << c.upperEdge
              << "/" << c.lowerEdge;
        }
}

TEST(ReconstructChromaHigh, The8BitFormMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (Op op : {Op::Inter, Op::Intra, Op::Half})
    for (int rep = 0; rep < 120; ++rep) {
      // Height is fixed at 16, as the 16s8u entries exist for 4:2:2 only. The short step of 9
      // bytes is odd and leaves one byte between rows of eight samples.
      const Case c = randomCase(op, 16, rng, 8);
      EXPECT_TRUE(reconstructs<false>(c, rng, rep % 3 == 0 ? 9 : 24, qxvtest::kGuardPlacements[rep & 1]))
          << name(op) << " qp " << c.qp[0] << "/" << c.qp[1] << " cbp " << c.cbp[0] << "/" << c.cbp[1] << " mode "
          << c.mode << " edges " << c.upperEdge << "/" << c.lowerEdge;
    }
}

// Every mode with every combination of the edge bits, both halves.
TEST(ReconstructChromaHigh, EveryModeForEveryEdgeCombination) {
  QXV_SEEDED_RNG(rng);
  for (Op op : {Op::Intra, Op::Half})
    for (int H : {8, 16})
      for (uint32_t mode = 0; mode < 5; ++mode)
        for (uint32_t e = 0; e < 16; ++e) {
          Case c = randomCase(op, H, rng, 10);
          c.mode = mode;
          // Spreads the four loop bits over the edge word. Bits 2 and 32 have no part in the
          // expected result, so setting them must change nothing. For e = 10 the upper word is 4 +
          // 2 + 32 = 38 and the lower word is 1.
          c.upperEdge = (e & 1 ? 1u : 0u) | (e & 2 ? 4u : 0u) | (e & 4 ? 16u : 0u) | (e & 8 ? 2u | 32u : 0u);
          c.lowerEdge = e & 8 ? 1u : 0u;
          EXPECT_TRUE(reconstructs<true>(c, rng, 32, Placement::guardBefore()))
              << name(op) << " H " << H << " mode " << mode << " edges " << c.upperEdge << "/" << c.lowerEdge;
          // At depth 10 the quantiser can reach 51; 51 becomes 11 here.
          for (int& q : c.qp) q %= 40;  // the 8-bit form's range
          if (H == 16) {
            EXPECT_TRUE(reconstructs<false>(c, rng, 16, Placement::guardBefore()))
                << "16s8u " << name(op) << " mode " << mode << " edges " << c.upperEdge << "/" << c.lowerEdge;
          }
        }
}

// The 4:2:0 entries at bit depth 8 equal the 8-bit caller-scale exports
// (and, with one quantiser and no bypass, the built-in-table exports),
// and the 16s8u 4:2:2 forms equal the 32s16u forms at bit depth 8, for
// levels whose reconstruction stays within 16 bits.
TEST(ReconstructChromaHigh, AtBitDepth8EqualsThe8BitForms) {
  QXV_SEEDED_RNG(rng);
  for (int H : {8, 16})
    for (Op op : {Op::Inter, Op::Intra, Op::Half})
      for (int rep = 0; rep < 40; ++rep) {
        Case c = randomCase(op, H, rng, 8);
        // The choice of one flag is also copied into the records, so all forms get the same
        // request.
        if (H == 8) c.bypass[1] = c.bypass[0];  // the 8-bit export has one flag for both planes
        // Every other 4:2:0 case also against the built-in-table export: one
        // quantiser for both planes, no bypass.
        const bool builtIn = H == 8 && rep % 2 == 0;
        if (builtIn) {
          c.qp[1] = c.qp[0];
          c.bypass[0] = c.bypass[1] = false;
        }
        const int kB = H / 2;
        std::vector<int16_t> scales[2], dc[2], ac[2];
        uint32_t dcScale[2];
        for (int p = 0; p < 2; ++p) {
          // Flat scales: the 8-bit forms' intermediates then stay within 16 bits.
          int64_t ls[16];
          // A null weight table gives the flat weight 16, which is also what the built-in-table
          // export is compared against.
          ref::levelScales4x4(c.qp[p], nullptr, ls);
          scales[p].assign(ls, ls + 16);
          dcScale[p] = static_cast<uint32_t>(ref::levelScale4x4((c.qp[p] + 3) % 6, 0, 0, 16));
          // Small DC levels keep the transformed DC low enough for the 16-bit forms at high
          // quantisers.
          if (c.cbp[p] & 1)
            for (int i = 0; i < kB; ++i) dc[p].push_back(static_cast<int16_t>(rng.range(-3, 3)));
          for (int k = 0; k < kB; ++k)
            if ((c.cbp[p] >> (k + 1)) & 1) {
              int64_t lv[16];
              const std::vector<int16_t> b = acLevelsWithDC(rng, c.qp[p], ls, 200, lv);
              ac[p].insert(ac[p].end(), b.begin(), b.end());
            }
        }
        std::vector<int16_t> stream;
        // All forms read this one sequence, in the shared-cursor order, because the 8-bit exports
        // accept a single cursor for both planes.
        for (auto* v : {&dc[0], &dc[1], &ac[0], &ac[1]}) stream.insert(stream.end(), v->begin(), v->end());
        Rng fill(rng.u32());
        std::vector<uint8_t> out[3];
        for (int form = 0; form < (builtIn ? 3 : 2); ++form) {
          // A fresh copy of the generator for each form, so all of them start from identical
          // samples. Drawing from rng here would give each form a different picture.
          Rng f = fill;
          MbPlane p8[2] = {MbPlane(8, H, 1, 0, 24, Placement::aligned(0)), MbPlane(8, H, 1, 0, 24, Placement::aligned(0))};
          HighPlane p16[2] = {HighPlane(8, H, 1, 0, 48, Placement::aligned(0)),
                              HighPlane(8, H, 1, 0, 48, Placement::aligned(0))};
          for (int p = 0; p < 2; ++p) {
            p8[p].plane.fillRandom(f, 0, 255);
            // The 16-bit plane takes its samples from the 8-bit one, neighbours included, so that
            // intra prediction starts from the same values.
            p16[p].plane.forEach([&](int x, int y, uint16_t& s) { s = p8[p].plane.at(x, y); });
          }
          CoeffStream s8(stream);
          // The same levels widened to 32 bits; the two streams differ in element size alone, so
          // their consumed counts can be compared.
          HighStream s32(std::vector<int32_t>(stream.begin(), stream.end()));
          qxvStatus st;
          // form 0: the 32s16u entry; form 1: the 8-bit caller-scale export
          // (4:2:0) or the 16s8u entry (4:2:2); form 2: the built-in-table
          // export (4:2:0).
          if (form == 0 || H == 16) {
            qxvH264HighReconstructParams rec[2];
            for (int p = 0; p < 2; ++p)
              rec[p] = form == 0 ? qxvH264HighReconstructParams{&s32.cursor, p16[p].mb(), p16[p].step(), c.cbp[p],
                                                                c.qp[p], scales[p].data(), c.bypass[p], 8}
                                 : qxvH264HighReconstructParams{reinterpret_cast<qxv32s**>(&s8.cursor),
                                                                reinterpret_cast<qxv16u*>(p8[p].mb()), p8[p].step(),
                                                                c.cbp[p], c.qp[p], scales[p].data(), c.bypass[p], 0};
            qxvH264HighReconstructChromaPair pair = {&rec[0], &rec[1]};
            st = form == 0 ? call<true>(c, &pair, dcScale[0], dcScale[1]) : call<false>(c, &pair, dcScale[0], dcScale[1]);
          } else {
            // Packs both planes into the one word of the 8-bit exports: DC flags at bits 17 (Cb)
            // and 18 (Cr), Cb blocks at 19 to 22, Cr blocks at 23 to 26. A Cb value of 3, DC and
            // block 0, becomes bits 17 and 19. Masking with 15 drops the bits without a 4:2:0
            // block.
            const uint32_t cbp = ((c.cbp[0] & 1) << 17) | ((c.cbp[1] & 1) << 18) | (((c.cbp[0] >> 1) & 15) << 19) |
                                 (((c.cbp[1] >> 1) & 15) << 23);
            const bool bypass = c.bypass[0];
            const uint32_t qu = static_cast<uint32_t>(c.qp[0]), qv = static_cast<uint32_t>(c.qp[1]);
            const uint8_t eu = static_cast<uint8_t>(c.upperEdge), el = static_cast<uint8_t>(c.lowerEdge);
            // This export receives neither scales nor a bypass flag and just one quantiser, which
            // is why these cases were restricted above.
            if (form == 2) {
              if (c.op == Op::Inter)
                st = qxviReconstructChromaInterMB_H264_16s8u_P2R(&s8.cursor, p8[0].mb(), p8[1].mb(), 24, cbp, qu);
              else if (c.op == Op::Intra)
                st = qxviReconstructChromaIntraMB_H264_16s8u_P2R(&s8.cursor, p8[0].mb(), p8[1].mb(), 24, c.mode, cbp,
                                                                 qu, eu);
              else
                st = qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&s8.cursor, p8[0].mb(), p8[1].mb(), 24, c.mode,
                                                                      cbp, c.qp[0], eu, el);
            } else switch (c.op) {
              case Op::Inter:
                st = qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(&s8.cursor, p8[0].mb(), p8[1].mb(), 24, cbp, qu, qv,
                                                                    scales[0].data(), scales[1].data(), bypass);
                break;
              case Op::Intra:
                st = qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(
                    &s8.cursor, p8[0].mb(), p8[1].mb(), 24, static_cast<int32_t>(c.mode), cbp, qu, qv,
                    static_cast<uint8_t>(c.upperEdge), scales[0].data(), scales[1].data(), bypass);
                break;
              default:
                st = qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(
                    &s8.cursor, p8[0].mb(), p8[1].mb(), 24, c.mode, cbp, qu, qv, static_cast<uint8_t>(c.upperEdge),
                    static_cast<uint8_t>(c.lowerEdge), scales[0].data(), scales[1].data(), bypass);
                break;
            }
          }
          // Status and consumed count go in front of the samples, so a single vector comparison
          // covers all three results.
          out[form].push_back(static_cast<uint8_t>(st));
          out[form].push_back(static_cast<uint8_t>(form == 0 ? s32.consumed() : s8.consumed()));
          for (int p = 0; p < 2; ++p)
            if (form == 0)
              p16[p].plane.forEach([&](int, int, uint16_t& s) { out[0].push_back(static_cast<uint8_t>(s)); });
            else
              p8[p].plane.forEach([&](int, int, uint8_t& s) { out[form].push_back(s); });
        }
        EXPECT_EQ(out[0], out[1]) << name(op) << " H " << H << " qp " << c.qp[0] << "/" << c.qp[1] << " cbp "
                                  << c.cbp[0] << "/" << c.cbp[1] << " mode " << c.mode;
        if (builtIn) {
          EXPECT_EQ(out[0], out[2]) << "built-in " << name(op) << " qp " << c.qp[0] << " cbp " << c.cbp[0] << "/"
                                    << c.cbp[1] << " mode " << c.mode;
        }
      }
}

// The 16s8u form keeps every stored intermediate to 16 bits, the 32s16u
// form to 32, with hand-worked values (samples 100, scales 16, only Cb
// coded; block 0 of each form as rows of four samples, every other sample
// stays 100):
// - a DC array of eight 16384 at qp 36: the column sums are 65536 (0 in
//   16 bits, nothing changes); in 32 bits f00 = 131072 becomes 2097152 at
//   QPdc 39 and block 0 adds 32768 (255 everywhere);
// - an AC level 4096 at position 5, qp 24: 65536 after dequantisation (0 in
//   16 bits); in 32 bits column x of block 0 gets b, b >> 1, -(b >> 1), -b
//   with b = 65536, 32768, -32768, -65536 from the row pass, then >> 6;
// - AC levels 1500 at positions 1 and 3, qp 24 (24000 each): the row
//   pass's w1 + (w3 >> 1) = 36000 is -29536 in 16 bits, so columns 0..3 get
//   -461, -187, 188, 462 there against 563, -187, 188, -562 in 32 bits.
TEST(ReconstructChromaHigh, The8BitFormKeepsIntermediatesIn16Bits) {
  struct Row {
    const char* what;
    // 1 codes the DC array alone and 2 codes block 0 alone, so each row exercises one stage.
    uint32_t cbp;
    int qp;
    std::vector<int32_t> values;
    int block0[2][16];  // 16s8u, 32s16u
  };
  // Builds one block of 16 levels from pairs of position and value, with zeros elsewhere.
  const auto ac = [](std::initializer_list<std::pair<int, int32_t>> at) {
    std::vector<int32_t> v(16, 0);
    for (const auto& [i, x] : at) v[static_cast<size_t>(i)] = x;
    return v;
  };
  // Quantiser 24 makes the AC shift zero, so dequantisation is just level times 16. Residuals are
  // added to 100 and clipped: in the last row -461, -187, 188 and 462 give 0, 0, 255, 255 in 16
  // bits. Its levels lie in the first row of the block, so all four output rows are alike.
  const Row rows[] = {
      {"DC column sums",
       1,
       36,
       std::vector<int32_t>(8, 16384),
       {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
        {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}}},
      {"dequantised AC",
       2,
       24,
       ac({{5, 4096}}),
       {{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
        {255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255}}},
      {"row pass sum",
       2,
       24,
       ac({{1, 1500}, {3, 1500}}),
       {{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255},
        {255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0}}},
  };
  for (const Row& r : rows)
    for (bool deep : {false, true}) {
      MbPlane p8(8, 16, 0, 0, 8, Placement::aligned(0));
      HighPlane p16(8, 16, 0, 0, 16, Placement::aligned(0));
      p8.plane.fill(100);
      p16.plane.fill(100);
      // The levels themselves fit in 16 bits, so narrowing loses nothing; the forms part only in
      // what they compute from them.
      std::vector<int16_t> v16(r.values.begin(), r.values.end());
      CoeffStream s8(v16);
      HighStream s32(r.values);
      const std::vector<int16_t> scales(16, 16);
      qxvH264HighReconstructParams cb = deep ? qxvH264HighReconstructParams{&s32.cursor, p16.mb(), 8, r.cbp, r.qp,
                                                                            scales.data(), 0, 8}
                                             : qxvH264HighReconstructParams{reinterpret_cast<qxv32s**>(&s8.cursor),
                                                                            reinterpret_cast<qxv16u*>(p8.mb()), 8,
                                                                            r.cbp, r.qp, scales.data(), 0, 8};
      // Cr is a copy with the same plane and cursor. With nothing coded and no prediction in an
      // inter call it adds nothing, so the result shows Cb's residual alone.
      qxvH264HighReconstructParams cr = cb;
      cr.cbp = 0;
      qxvH264HighReconstructChromaPair pair = {&cb, &cr};
      EXPECT_EQ(deep ? qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R(&pair, 16, 16)
                     : qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R(&pair, 16, 16),
                qxvStatusOk);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
          const int got = deep ? p16.at(x, y) : p8.at(x, y);
          // The bool selects the expected set: 0 is 16s8u and 1 is 32s16u. Samples outside block 0
          // must keep the fill value.
          const int want = x < 4 && y < 4 ? r.block0[deep][4 * y + x] : 100;
          EXPECT_EQ(got, want) << r.what << (deep ? " 32s16u" : " 16s8u") << " at " << x << ", " << y;
        }
    }
}

// Check order of every form; a refused call writes nothing and leaves the
// cursors.
TEST(ReconstructChromaHigh, CheckOrder) {
  enum Form { F420, F422_8, F422_32 };
  struct Call {
    const char* what;
    Form form;
    Op op;
    int nulls;  // 1 pair, 2 Cb record, 3 Cr record, 4 Cb cursor, 5 Cr inner, 6 Cb plane, 7 Cr scales
    int32_t stepCb, stepCr, qpCb, qpCr;
    uint32_t depthCb, depthCr, mode, upper;
    qxvStatus want;
  };
  // Rows often break a later rule as well, so the status shows which check came first: the null
  // rows also carry quantiser -1, and the bad-step rows do too. The 4:2:2 32s16u form has no step
  // check and goes on to the quantiser. Cb's depth sets the limit for both planes: at depth 10 it
  // is 39 + 12 = 51, so Cr at 52 is refused although its own depth 14 would allow 75.
  const Call calls[] = {
      {"null pair", F420, Op::Inter, 1, 0, 0, -1, -1, 0, 0, 0, 0, qxvStatusMissingPointer},
      {"null Cb record", F422_8, Op::Intra, 2, 0, 0, -1, -1, 0, 0, 9, 0, qxvStatusMissingPointer},
      {"null Cr record", F422_32, Op::Half, 3, 0, 0, -1, -1, 0, 0, 9, 0, qxvStatusMissingPointer},
      {"null Cb cursor", F420, Op::Intra, 4, 0, 0, -1, -1, 0, 0, 9, 0, qxvStatusMissingPointer},
      {"null Cr inner", F422_8, Op::Inter, 5, 0, 0, -1, -1, 0, 0, 0, 0, qxvStatusMissingPointer},
      {"null Cb plane", F422_32, Op::Inter, 6, 0, 0, -1, -1, 0, 0, 0, 0, qxvStatusMissingPointer},
      {"null Cr scales", F420, Op::Half, 7, 0, 0, -1, -1, 0, 0, 9, 0, qxvStatusMissingPointer},
      {"Cb step 0", F420, Op::Inter, 0, 0, 16, -1, -1, 10, 10, 0, 0, qxvStatusBadRowStep},
      {"Cr step -1", F422_8, Op::Intra, 0, 16, -1, -1, -1, 10, 10, 9, 0, qxvStatusBadRowStep},
      {"422 32s16u step 0 accepted", F422_32, Op::Inter, 0, 0, 0, 30, 30, 10, 10, 0, 0, qxvStatusOk},
      {"422 32s16u steps unchecked", F422_32, Op::Intra, 0, -1, 0, -1, 0, 10, 10, 0, 0, qxvStatusRangeViolation},
      {"Cb qp -1", F420, Op::Intra, 0, 16, 16, -1, 0, 10, 10, 9, 0, qxvStatusRangeViolation},
      {"Cr qp 40 at depth 8", F420, Op::Inter, 0, 16, 16, 0, 40, 8, 8, 0, 0, qxvStatusRangeViolation},
      {"Cr qp 51, Cb depth 10, Cr depth 8", F420, Op::Inter, 0, 16, 16, 0, 51, 10, 8, 0, 0, qxvStatusOk},
      {"Cr qp 52 at Cb depth 10", F422_32, Op::Inter, 0, 16, 16, 0, 52, 10, 14, 0, 0, qxvStatusRangeViolation},
      {"16s8u qp 40", F422_8, Op::Inter, 0, 16, 16, 40, 0, 14, 14, 0, 0, qxvStatusRangeViolation},
      {"16s8u qp 39, depth not read", F422_8, Op::Inter, 0, 16, 16, 39, 39, 99, 0, 0, 0, qxvStatusOk},
      {"Cb depth 15", F420, Op::Intra, 0, 16, 16, 0, 0, 15, 10, 9, 0, qxvStatusRangeViolation},
      {"Cb depth 7", F422_32, Op::Half, 0, 16, 16, 0, 0, 7, 10, 9, 0, qxvStatusRangeViolation},
      {"Cr depth ignored", F422_32, Op::Inter, 0, 16, 16, 0, 0, 10, 99, 0, 0, qxvStatusOk},
      {"intra mode 4", F420, Op::Intra, 0, 16, 16, 0, 0, 10, 10, 4, 0, qxvStatusRangeViolation},
      {"intra plane, upper-left missing", F422_8, Op::Intra, 0, 16, 16, 0, 0, 10, 10, 3, 16,
       qxvStatusNeighbourUnavailable},
      {"intra vertical, upper missing", F422_32, Op::Intra, 0, 16, 16, 0, 0, 10, 10, 2, 4,
       qxvStatusNeighbourUnavailable},
      {"intra horizontal, left missing", F420, Op::Intra, 0, 16, 16, 0, 0, 10, 10, 1, 1,
       qxvStatusNeighbourUnavailable},
      {"4:2:0 half horizontal", F420, Op::Half, 0, 16, 16, 0, 0, 10, 10, 1, 0, qxvStatusNeighbourUnavailable},
      {"4:2:0 half plane", F420, Op::Half, 0, 16, 16, 0, 0, 10, 10, 3, 0, qxvStatusNeighbourUnavailable},
      {"4:2:0 half vertical, upper missing", F420, Op::Half, 0, 16, 16, 0, 0, 10, 10, 2, 4,
       qxvStatusNeighbourUnavailable},
      {"4:2:0 half vertical", F420, Op::Half, 0, 16, 16, 0, 0, 10, 10, 2, 1 | 16, qxvStatusOk},
      {"4:2:2 half vertical", F422_8, Op::Half, 0, 16, 16, 0, 0, 10, 10, 2, 0, qxvStatusNeighbourUnavailable},
      {"4:2:2 half mode 5", F422_32, Op::Half, 0, 16, 16, 0, 0, 10, 10, 5, 0, qxvStatusNeighbourUnavailable},
      {"4:2:2 half DC, nothing available", F422_32, Op::Half, 0, 16, 16, 0, 0, 10, 10, 0, 53, qxvStatusOk},
  };
  for (const Call& c : calls) {
    const bool deep = c.form != F422_8;
    // A known byte in both buffers makes any write by a refused call visible, including one
    // outside the block.
    std::vector<uint8_t> buf[2] = {std::vector<uint8_t>(40 * 20, 0x5A), std::vector<uint8_t>(40 * 20, 0x5A)};
    // Both planes through one cursor: two DC arrays and 16 AC blocks.
    std::vector<int32_t> coeffs(2 * (8 + 8 * 16), 0);
    int32_t* inner32 = coeffs.data();
    // The same zeroed storage seen as 16-bit levels; it is large enough for either element size.
    int16_t* inner16 = reinterpret_cast<int16_t*>(coeffs.data());
    qxv32s** cursor = deep ? &inner32 : reinterpret_cast<qxv32s**>(&inner16);
    // For the inner-null case the cursor pointer itself is valid but what it points to is null, so
    // an entry must test both levels.
    int32_t* null32 = nullptr;
    int16_t* null16 = nullptr;
    qxv32s** nullInner = deep ? &null32 : reinterpret_cast<qxv32s**>(&null16);
    const std::vector<int16_t> scales(16, 16);
    // Sample (1, 1) of a 40-byte-wide buffer as the block's first sample.
    const auto plane = [&](int p) { return reinterpret_cast<qxv16u*>(buf[p].data() + (deep ? 80 + 2 : 40 + 1)); };
    // 16 in the table means a usable step and becomes 40 bytes in the unit of the form: 20 for
    // 16-bit samples, 40 for 8-bit ones. Other values pass unchanged, so 0 and -1 reach the entry.
    const auto step = [&](int32_t s) { return s == 16 ? (deep ? 20 : 40) : s; };
    // All coded bits are set, so a call that passes the checks has levels to read and a check made
    // too late would show as a moved cursor.
    qxvH264HighReconstructParams cb{c.nulls == 4 ? nullptr : cursor, c.nulls == 6 ? nullptr : plane(0), step(c.stepCb),
                                    0x1FF, c.qpCb, scales.data(), 0, c.depthCb};
    qxvH264HighReconstructParams cr{c.nulls == 5 ? nullInner : cursor, plane(1), step(c.stepCr), 0x1FF, c.qpCr,
                                    c.nulls == 7 ? nullptr : scales.data(), 0, c.depthCr};
    qxvH264HighReconstructChromaPair pair = {c.nulls == 2 ? nullptr : &cb, c.nulls == 3 ? nullptr : &cr};
    // call() reads just the operation, height, mode and edges; quantisers, depths and coded bits
    // come from the records above.
    Case k{};
    k.op = c.op;
    k.H = c.form == F420 ? 8 : 16;
    k.mode = c.mode;
    k.upperEdge = k.lowerEdge = c.upper;
    qxvH264HighReconstructChromaPair* pp = c.nulls == 1 ? nullptr : &pair;
    const qxvStatus s = deep ? call<true>(k, pp, 16, 16) : call<false>(k, pp, 16, 16);
    EXPECT_EQ(s, c.want) << c.what;
    // Accepted calls may move the cursor and write samples, so the checks below apply to negative
    // statuses only.
    if (s >= 0) continue;
    // Both cursors are compared, though a call is given just one of them; the other is trivially
    // unchanged.
    EXPECT_EQ(inner32, coeffs.data()) << c.what;
    EXPECT_EQ(inner16, reinterpret_cast<int16_t*>(coeffs.data())) << c.what;
    for (const auto& b : buf)
      for (uint8_t v : b) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

}  // namespace
