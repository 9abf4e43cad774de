// 8-bit chroma reconstruction: the eight exports against a reference
// decoder written from the standard (8.3.4 prediction, 8.5.11 chroma DC,
// 8.5.12 blocks, 8.5.14 addition; the transform bypass passing the
// coefficients, the DC included, unchanged) on synthetic macroblocks with
// random coded-block patterns, quantisers and scaling-list weights; against
// the composition of the library's separate exports; the caller-scale forms
// equal to the built-in ones with flat scales at every QP; the DC-only rule
// without a 16-bit wrap; check orders with nothing written or read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "mb_fixture.h"
#include "qxvmd.h"

namespace {

using namespace recontest;

// Selects which of the eight exports a test case drives, and the order of the values carries
// meaning. name() uses the value as an array index, halves() compares against Halfs, and the
// every-QP test casts 0 to 7 back to an Entry. A new value therefore has to be fitted into all
// three, and into the switches that send a case to its export.
enum class Entry { Inter, Inter4x4, Intra, Intra4x4, Halfs, Halves, Halfs4x4, Halves4x4 };
const char* name(Entry e) {
  static const char* const n[] = {"Inter", "Inter4x4", "Intra", "Intra4x4", "Halfs", "Halves", "Halfs4x4", "Halves4x4"};
  return n[static_cast<int>(e)];
}
// True for the exports that take a quantiser and a scale table per plane and a bypass flag. The
// others receive qp[0] alone, so reconstructs() applies it to both planes for them.
bool callerScale(Entry e) {
  return e == Entry::Inter4x4 || e == Entry::Intra4x4 || e == Entry::Halfs4x4 || e == Entry::Halves4x4;
}
bool intra(Entry e) { return e != Entry::Inter && e != Entry::Inter4x4; }
// Relies on the four halves forms standing last in Entry.
bool halves(Entry e) { return e >= Entry::Halfs; }

// One macroblock's parameters. Bits 17 and 18 of cbp mark the Cb and Cr DC blocks, bits 19 to 22
// the four Cb AC blocks and bits 23 to 26 the four Cr ones, which makes 0x7FE0000 the mask of all
// chroma bits. In the edge bytes a set bit means a missing neighbour: 1 left, 4 upper, 16
// upper-left.
struct Case {
  Entry entry;
  uint32_t cbp;
  uint32_t qp[2];
  int weights[2][16];
  bool bypass;
  int32_t mode;
  // lowerEdge matters to the halves forms alone, where its bit 1 describes the left neighbours of
  // the lower four rows; upperEdge then covers the upper four.
  uint8_t upperEdge, lowerEdge;
};

// The two destination planes, with the guard before Cb and after Cr, so that one run watches both
// ends of a plane. Cb is filled before Cr from the same generator, which means that two objects
// built from equally seeded generators hold identical samples; the comparison tests depend on
// this.
struct Chroma {
  Chroma(int step, Rng& rng)
      : cb(8, 8, 1, 0, step, Placement::guardBefore()), cr(8, 8, 1, 0, step, Placement::guardAfter()) {
    cb.plane.fillRandom(rng, 0, 255);
    cr.plane.fillRandom(rng, 0, 255);
  }
  MbPlane cb, cr;
  MbPlane& plane(int p) { return p ? cr : cb; }
};

// Calls the case's export on the planes with the stream.
qxvStatus call(const Case& c, Chroma& ch, int16_t** cursor, const int16_t* ls0, const int16_t* ls1) {
  uint8_t *u = ch.cb.mb(), *v = ch.cr.mb();
  const int s = ch.cb.step();
  // The parameter types differ between the exports: the mode is signed for Intra4x4 and unsigned
  // for the other intra forms, and the two built-in halves forms take a signed QP. The casts keep
  // the bit pattern, so a QP of 0xFFFFFFFF arrives there as -1.
  switch (c.entry) {
    case Entry::Inter:
      return qxviReconstructChromaInterMB_H264_16s8u_P2R(cursor, u, v, s, c.cbp, c.qp[0]);
    case Entry::Inter4x4:
      return qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(cursor, u, v, s, c.cbp, c.qp[0], c.qp[1], ls0, ls1,
                                                            c.bypass);
    case Entry::Intra:
      return qxviReconstructChromaIntraMB_H264_16s8u_P2R(cursor, u, v, s, static_cast<uint32_t>(c.mode), c.cbp, c.qp[0],
                                                         c.upperEdge);
    case Entry::Intra4x4:
      return qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(cursor, u, v, s, c.mode, c.cbp, c.qp[0], c.qp[1],
                                                            c.upperEdge, ls0, ls1, c.bypass);
    case Entry::Halfs:
      return qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(cursor, u, v, s, static_cast<uint32_t>(c.mode), c.cbp,
                                                              static_cast<int32_t>(c.qp[0]), c.upperEdge, c.lowerEdge);
    case Entry::Halves:
      return qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R(cursor, u, v, s, static_cast<uint32_t>(c.mode), c.cbp,
                                                               static_cast<int32_t>(c.qp[0]), c.upperEdge, c.lowerEdge);
    case Entry::Halfs4x4:
      return qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(cursor, u, v, s, static_cast<uint32_t>(c.mode), c.cbp,
                                                                 c.qp[0], c.qp[1], c.upperEdge, c.lowerEdge, ls0, ls1,
                                                                 c.bypass);
    default:
      return qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(cursor, u, v, s, static_cast<uint32_t>(c.mode), c.cbp,
                                                                  c.qp[0], c.qp[1], c.upperEdge, c.lowerEdge, ls0, ls1,
                                                                  c.bypass);
  }
}

// The prediction the reference expects (false: refused with -117).
bool predict(const Case& c, RefPlane& p) {
  // Availability is the inverse of the edge bits: upperEdge 20 (4 + 16) leaves only the left
  // column usable.
  const bool up = !(c.upperEdge & 4), corner = !(c.upperEdge & 16);
  const bool left[2] = {!(c.upperEdge & 1), !((halves(c.entry) ? c.lowerEdge : c.upperEdge) & 1)};
  const int m = c.mode;
  // Mode 0 (DC) is never refused, as it adapts to the neighbours it has. The halves forms accept
  // only modes 0 and 2, and every other mode counts as a missing neighbour. The whole-macroblock
  // forms need both left halves for mode 1, the upper row for mode 2, and those plus the corner
  // for mode 3.
  const bool refused = halves(c.entry) ? (m != 0 && m != 2) || (m == 2 && !up)
                                       : (m == 1 && !(left[0] && left[1])) || (m == 2 && !up) ||
                                             (m == 3 && !(up && corner && left[0] && left[1]));
  if (refused) return false;
  int pred[64];
  // The neighbours are fetched before put() overwrites the block, and the two left flags let the
  // upper and lower rows differ in availability.
  qxvtest::intraref::intraChroma(m, p.neighbours(0, 0, 8, 8), up, left, 8, 8, pred);
  p.put(0, 0, 8, 8, pred);
  return true;
}

// Builds the macroblock's stream and the reference result, runs the export,
// and compares samples, status and the cursor.
::testing::AssertionResult reconstructs(const Case& c, Rng& rng, int step) {
  Chroma ch(step, rng);
  // The reference planes are taken before the export runs, so both sides start from the same
  // random samples. For the inter forms those samples are the prediction that the residual is
  // added to.
  RefPlane want[2] = {RefPlane(ch.cb), RefPlane(ch.cr)};
  qxvStatus wantStatus = qxvStatusOk;
  if (intra(c.entry)) {
    // Both planes are predicted before either result is tested. On a refusal predict() leaves its
    // plane alone, so the final comparison also proves that the export wrote nothing.
    const bool a = predict(c, want[0]), b = predict(c, want[1]);
    if (!a || !b) wantStatus = qxvStatusNeighbourUnavailable;
  }
  // Kept apart because the stream carries the DC levels of both planes first (Cb, then Cr) and
  // only then the AC blocks, while the loops below work plane by plane.
  std::vector<int16_t> dcPart, acPart;
  std::vector<int16_t> scales[2];
  int64_t ls[2][16], dc[2][4] = {};
  // Bypass takes effect per plane and only at QP 0: with the flag set and QPs 0 and 26, Cb passes
  // its coefficients through while Cr is still scaled and transformed.
  const bool lossless[2] = {callerScale(c.entry) && c.bypass && c.qp[0] == 0,
                            callerScale(c.entry) && c.bypass && c.qp[1] == 0};
  const uint32_t qp[2] = {c.qp[0], callerScale(c.entry) ? c.qp[1] : c.qp[0]};
  for (int p = 0; p < 2; ++p) {
    ref::levelScales4x4(static_cast<int>(qp[p]), callerScale(c.entry) ? c.weights[p] : nullptr, ls[p]);
    // Filled before the skip below, since the caller-scale exports are handed both tables even
    // when a plane has no DC levels.
    for (int64_t v : ls[p]) scales[p].push_back(static_cast<int16_t>(v));
    // Without its DC bit a plane adds nothing to the stream, and its four DC values stay zero.
    if (!((c.cbp >> (17 + p)) & 1)) continue;
    const int q = static_cast<int>(qp[p]) / 6;
    // Bounds the levels so that the DC path stays well inside 16 bits. Four levels at the limit,
    // multiplied by the scale and shifted by q, reach at most 262136, and the standard's shift
    // right by 5 brings that to 8191 or less. With flat weights at QP 0 the scale is 160, which
    // gives 262136 / 640 = 409.
    const int64_t limit = lossless[p] ? 300 : std::max<int64_t>(0, 32767 * 8 / (4 * ls[p][0] << q));
    std::vector<int16_t> levels = ref::randomBlock<int16_t>(rng, -limit, limit, 4);
    append(dcPart, levels);
    if (lossless[p])
      for (int k = 0; k < 4; ++k) dc[p][k] = levels[static_cast<size_t>(k)];
    else
      ref::chromaDC420(ref::widen(levels).data(), static_cast<int>(qp[p]), ls[p][0], dc[p]);
  }
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < 4; ++k) {
      // Bit 19 + 4p + k belongs to block k of plane p, so Cr block 2 is bit 25.
      const bool ac = (c.cbp >> (19 + 4 * p + k)) & 1;
      int64_t r[16];
      // Runs for uncoded blocks too, because a block without AC levels can still have a residual
      // from its DC value alone.
      append(acPart, block4x4(rng, ac, lossless[p], static_cast<int>(qp[p]), ls[p], &dc[p][k], r));
      // Blocks lie in raster order, so k = 3 lands at (4, 4). After a refusal nothing is added,
      // and the reference keeps the original samples.
      if (wantStatus == qxvStatusOk && (c.cbp & 0x7FE0000u)) want[p].add(4 * (k & 1), 4 * (k >> 1), r);
    }
  std::vector<int16_t> stream = dcPart;
  append(stream, acPart);
  CoeffStream cs(stream);
  const qxvStatus st = call(c, ch, &cs.cursor, scales[0].data(), scales[1].data());
  if (st != wantStatus) return ::testing::AssertionFailure() << "status " << st << ", expected " << wantStatus;
  // The cursor must stay put both on a refusal and when none of bits 17 to 26 is set; otherwise it
  // has to pass over the complete stream.
  const ptrdiff_t wantConsumed = wantStatus == qxvStatusOk && (c.cbp & 0x7FE0000u) ? cs.n : 0;
  if (cs.consumed() != wantConsumed)
    return ::testing::AssertionFailure() << "cursor moved by " << cs.consumed() << ", expected " << wantConsumed;
  for (int p = 0; p < 2; ++p)
    if (auto r = want[p].matches(ch.plane(p)); !r) return r << (p ? " (Cr)" : " (Cb)");
  return ::testing::AssertionSuccess();
}

// Draws everything except the QPs at random; callers overwrite the fields they want fixed. All 32
// bits of cbp are random, so the bits outside 17 to 26 are shown to have no effect, and likewise
// the edge bits other than 1, 4 and 16.
Case randomCase(Entry e, Rng& rng, uint32_t qpCb, uint32_t qpCr) {
  // A braced list is evaluated from left to right, so cbp is drawn before the bypass flag and a
  // seed reproduces the same case.
  Case c{e, rng.u32(), {qpCb, qpCr}, {}, rng.coin(), 0, 0, 0};
  const bool flat = rng.coin();
  for (auto& w : c.weights)
    for (int& v : w) v = flat ? 16 : static_cast<int>(rng.range(4, 64));
  c.mode = static_cast<int32_t>(rng.range(0, 3));
  c.upperEdge = static_cast<uint8_t>(rng.range(0, 255));
  c.lowerEdge = static_cast<uint8_t>(rng.range(0, 255));
  return c;
}

// Covers 8 entries x 40 QPs x 3 repetitions, 960 macroblocks in all. QP 39 is the last accepted
// value; 40 is refused in the check-order test.
TEST(ReconstructChroma, EveryEntryMatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int e = 0; e < 8; ++e)
    for (uint32_t qp = 0; qp < 40; ++qp)
      for (int rep = 0; rep < 3; ++rep) {
        const Entry entry = static_cast<Entry>(e);
        // The caller-scale forms take a quantiser per plane (and judge the
        // bypass per plane): QP 0 for one plane now and then.
        const uint32_t other = rep == 0 ? 0 : static_cast<uint32_t>(rng.range(0, 39));
        Case c = randomCase(entry, rng, qp, other);
        // Step 9 is the tightest possible, one left neighbour plus eight samples; -16 stores the
        // rows bottom-up, so that each following row lies at a lower address.
        const int steps[] = {9, 24, -16};
        EXPECT_TRUE(reconstructs(c, rng, steps[rep]))
            << name(entry) << " QP " << qp << "/" << other << " cbp " << c.cbp << " mode " << c.mode << " edges "
            << int(c.upperEdge) << "/" << int(c.lowerEdge) << (c.bypass ? " bypass" : "");
      }
}

// Each intra mode with each edge combination, predictions and refusals.
TEST(ReconstructChroma, IntraModesAndEdges) {
  QXV_SEEDED_RNG(rng);
  for (Entry e : {Entry::Intra, Entry::Intra4x4, Entry::Halfs, Entry::Halfs4x4})
    for (int32_t mode = 0; mode < 4; ++mode)
      for (int edges = 0; edges < 16; ++edges) {
        // Neither QP is 0, so the randomly drawn bypass flag cannot take effect here.
        Case c = randomCase(e, rng, 20, 26);
        c.mode = mode;
        // Spreads the four bits of the counter over the real flags: left, upper, upper-left, and
        // left of the lower half. Counter 10, for example, removes the upper row and the lower
        // left column.
        c.upperEdge = static_cast<uint8_t>((edges & 1 ? 1 : 0) | (edges & 2 ? 4 : 0) | (edges & 4 ? 16 : 0));
        c.lowerEdge = static_cast<uint8_t>(edges & 8 ? 1 : 0);
        EXPECT_TRUE(reconstructs(c, rng, 16)) << name(e) << " mode " << mode << " edges " << edges;
      }
}

// Halves and Halfs are one operation; the caller-scale forms with flat
// scales equal the built-in ones at every QP (DC levels in range, any AC).
TEST(ReconstructChroma, NamesAndFamiliesAgree) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 40; ++qp)
    for (int rep = 0; rep < 4; ++rep) {
      // Both DC bits are forced on, which fixes the DC part of the stream at 8 levels; only the
      // number of AC blocks varies.
      const uint32_t cbp = rng.u32() | (1u << 17) | (1u << 18);
      int dcCount = 8, acCount = 0;
      for (int b = 19; b < 27; ++b) acCount += (cbp >> b) & 1;
      // With levels up to 4 the DC sum is at most 16, which at QP 39 gives 16 * 896 / 2 = 7168,
      // far from the 16-bit limit. The AC levels below use the full range instead.
      std::vector<int16_t> stream = ref::randomBlock<int16_t>(rng, -4, 4, dcCount);
      append(stream, ref::randomBlock<int16_t>(rng, -32768, 32767, 16 * acCount));
      int64_t ls[16];
      ref::levelScales4x4(static_cast<int>(qp), nullptr, ls);
      int16_t scales[16];
      for (int i = 0; i < 16; ++i) scales[i] = static_cast<int16_t>(ls[i]);
      const uint8_t upper = static_cast<uint8_t>(rng.range(0, 255)), lower = static_cast<uint8_t>(rng.range(0, 255));
      // Only DC and vertical are accepted by the halves forms. Vertical is still refused when the
      // random upper byte has bit 4 set, so the forms are compared on refusals as well.
      const uint32_t mode = rng.coin() ? 0 : 2;
      std::vector<std::vector<uint8_t>> results;
      for (int variant = 0; variant < 6; ++variant) {
        // A new generator with the same seed for each variant gives all six the same starting
        // samples; sharing one across variants would make the results differ.
        Rng planes(99);
        Chroma ch(16, planes);
        CoeffStream cs(stream);
        uint8_t *u = ch.cb.mb(), *v = ch.cr.mb();
        qxvStatus s;
        switch (variant) {
          case 0:
            s = qxviReconstructChromaInterMB_H264_16s8u_P2R(&cs.cursor, u, v, 16, cbp, qp);
            break;
          case 1:
            s = qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(&cs.cursor, u, v, 16, cbp, qp, qp, scales, scales, 0);
            break;
          case 2:
            s = qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(&cs.cursor, u, v, 16, mode, cbp,
                                                                 static_cast<int32_t>(qp), upper, lower);
            break;
          case 3:
            s = qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R(&cs.cursor, u, v, 16, mode, cbp,
                                                                  static_cast<int32_t>(qp), upper, lower);
            break;
          case 4:
            s = qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(&cs.cursor, u, v, 16, mode, cbp, qp, qp, upper,
                                                                    lower, scales, scales, 0);
            break;
          default:
            s = qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(&cs.cursor, u, v, 16, mode, cbp, qp, qp, upper,
                                                                     lower, scales, scales, 0);
            break;
        }
        // Packs samples, status and cursor movement into one vector, so a single comparison covers
        // them all. The movement fits a byte: at most 8 + 8 * 16 = 136 coefficients.
        std::vector<uint8_t> r = ch.cb.plane.snapshot();
        const std::vector<uint8_t> rv = ch.cr.plane.snapshot();
        r.insert(r.end(), rv.begin(), rv.end());
        r.push_back(static_cast<uint8_t>(s));
        r.push_back(static_cast<uint8_t>(cs.consumed()));
        results.push_back(r);
      }
      EXPECT_EQ(results[0], results[1]) << "inter, QP " << qp;
      // Variants 2 to 5 are the four halves forms, measured against the first; the inter pair is
      // compared separately because it adds to the existing samples rather than to a prediction.
      for (int i = 3; i < 6; ++i) EXPECT_EQ(results[2], results[i]) << "halves form " << i << ", QP " << qp;
    }
}

// The flat intra entry equals the library's separate exports in range: the
// plane prediction, the chroma DC transform, then one dequantise-transform-
// add per block (the caller-scale entry likewise with the caller-scale DC
// and 4x4 exports).
TEST(ReconstructChroma, EqualsTheSeparateExports) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t qp = 0; qp < 40; ++qp)
    for (int rep = 0; rep < 3; ++rep) {
      // The third repetition goes through the caller-scale exports with flat scales, the first two
      // through the built-in ones.
      const bool scaled = rep == 2;
      const uint32_t cbp = rng.u32();
      int64_t ls[16];
      ref::levelScales4x4(static_cast<int>(qp), nullptr, ls);
      int16_t scales[16];
      for (int i = 0; i < 16; ++i) scales[i] = static_cast<int16_t>(ls[i]);
      const int32_t mode = static_cast<int32_t>(rng.range(0, 3));
      // Levels: DC small, AC scaled below 1500, so that both paths stay in
      // range.
      const int64_t acLimit = std::max<int64_t>(1, 1500 * 16 / (464 << (qp / 6)));
      std::vector<int16_t> dcs[2], acs[2][4];
      std::vector<int16_t> stream;
      // The DC levels of both planes have to be appended before any AC block, hence two loops;
      // each block is also stored on its own for the step-by-step path.
      for (int p = 0; p < 2; ++p)
        if ((cbp >> (17 + p)) & 1) append(stream, dcs[p] = ref::randomBlock<int16_t>(rng, -3, 3, 4));
      for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k)
          if ((cbp >> (19 + 4 * p + k)) & 1)
            append(stream, acs[p][k] = ref::randomBlock<int16_t>(rng, -acLimit, acLimit, 16));
      Rng planes(7);
      Chroma a(16, planes);
      // A second generator with the same seed, so that b starts as an exact copy of a, neighbours
      // included.
      Rng planes2(7);
      Chroma b(16, planes2);
      CoeffStream cs(stream);
      const qxvStatus s = scaled ? qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(
                                       &cs.cursor, a.cb.mb(), a.cr.mb(), 16, mode, cbp, qp, qp, 0, scales, scales, 0)
                                 : qxviReconstructChromaIntraMB_H264_16s8u_P2R(&cs.cursor, a.cb.mb(), a.cr.mb(), 16,
                                                                               static_cast<uint32_t>(mode), cbp, qp, 0);
      ASSERT_EQ(s, qxvStatusOk);
      for (int p = 0; p < 2; ++p) {
        uint8_t* blk = b.plane(p).mb();
        // The whole 8x8 block is predicted before any residual is added, and this also happens
        // when no chroma bit is set: the prediction alone is then the expected result.
        ASSERT_EQ(qxviPredictIntraChroma8x8_H264_8u_C1IR(blk, 16, mode, 1 | 2 | 32), qxvStatusOk);
        if (!(cbp & 0x7FE0000u)) continue;
        // Stays zero when the plane has no DC block, since the block calls below are given a DC
        // value in any case.
        int16_t dc[4] = {};
        if (!dcs[p].empty()) {
          std::copy(dcs[p].begin(), dcs[p].end(), dc);
          ASSERT_EQ(scaled ? qxviTransformQuantInvChromaDC2x2_H264_16s_C1I(dc, static_cast<int32_t>(qp), scales)
                           : qxviTransformDequantChromaDC_H264_16s_C1I(dc, static_cast<int32_t>(qp)),
                    qxvStatusOk);
        }
        for (int k = 0; k < 4; ++k) {
          // Four rows down is 4 * 16 samples, so block 3 starts at offset 68. The same address
          // serves as prediction and destination, which makes the addition work in place.
          uint8_t* bk = blk + 4 * (k >> 1) * 16 + 4 * (k & 1);
          int16_t levels[16] = {};
          std::copy(acs[p][k].begin(), acs[p][k].end(), levels);
          // Tells the export whether the block has AC levels; without them the zeroed array is
          // passed and only the DC value counts.
          const int ac = !acs[p][k].empty();
          ASSERT_EQ(scaled ? qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(bk, 16, levels, dc + k, bk, 16,
                                                                           static_cast<int32_t>(qp), ac, scales)
                           : qxviDequantTransformResidualAndAdd_H264_16s_C1I(bk, levels, dc + k, bk, 16, 16,
                                                                             static_cast<int32_t>(qp), ac),
                    qxvStatusOk);
        }
      }
      EXPECT_EQ(a.cb.plane.snapshot(), b.cb.plane.snapshot()) << "Cb QP " << qp << (scaled ? " caller scales" : "");
      EXPECT_EQ(a.cr.plane.snapshot(), b.cr.plane.snapshot()) << "Cr QP " << qp << (scaled ? " caller scales" : "");
    }
}

// A DC-only block whose DC value is 32767 adds (32767 + 32) >> 6 = 512: a
// zero prediction becomes 255 (a 16-bit wrap of the sum would give -512).
TEST(ReconstructChroma, DcOnlyBlocksAddTheirDcWithoutWrapping) {
  // Built-in at QP 39 (scale 896): c0 = 80 gives F = 71680, halved 35840 ->
  // 32767 for all four blocks. Caller scales at QP 29 (16 x 18, shift 1):
  // c0 = 228 gives 228 * 288 >> 1 = 32832 -> 32767.
  for (bool scaled : {false, true}) {
    uint8_t cb[8 * 8] = {}, cr[8 * 8] = {};
    // A single non-zero level spreads equally over the four outputs of the 2x2 transform, so every
    // Cb block gets the same DC value.
    int16_t stream[4] = {static_cast<int16_t>(scaled ? 228 : 80), 0, 0, 0};
    int16_t* cursor = stream;
    int16_t scales[16];
    for (int16_t& s : scales) s = 16 * 18;
    // Only bit 17 is set: the stream is the four Cb DC levels, and no block has AC.
    const qxvStatus s =
        scaled ? qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(&cursor, cb, cr, 8, 1u << 17, 29, 29, scales, scales, 0)
               : qxviReconstructChromaInterMB_H264_16s8u_P2R(&cursor, cb, cr, 8, 1u << 17, 39);
    ASSERT_EQ(s, qxvStatusOk);
    EXPECT_EQ(cursor, stream + 4);
    for (uint8_t v : cb) EXPECT_EQ(v, 255) << (scaled ? "caller scales" : "built-in");
    // Cr has no coded bits, so its zero samples must come through unchanged.
    for (uint8_t v : cr) EXPECT_EQ(v, 0);
  }
}

// Makes one faulty call per table row and checks the status, the cursor and the samples. Several
// rows hold two faults with different statuses to pin the order: a null pointer with QP 40 must
// report the pointer, and mode 4 with all edges missing must report the range.
TEST(ReconstructChroma, ChecksInOrderAndWritesNothingOnRefusal) {
  struct Call {
    const char* what;
    Entry entry;
    int nulls;  // 0 none, 1 cursor, 2 inner, 3 Cb, 4 Cr, 5 Cb scales, 6 Cr scales
    // Unsigned as in most of the exports, so a QP of -1 is written 0xFFFFFFFF.
    uint32_t qp[2];
    int32_t mode;
    uint8_t upper;
    qxvStatus want;
  };
  const Call calls[] = {
      {"inter null cursor", Entry::Inter, 1, {40, 0}, 0, 0, qxvStatusMissingPointer},
      {"inter null coefficients", Entry::Inter, 2, {40, 0}, 0, 0, qxvStatusMissingPointer},
      {"inter null Cr", Entry::Inter, 4, {40, 0}, 0, 0, qxvStatusMissingPointer},
      {"inter QP 40", Entry::Inter, 0, {40, 0}, 0, 0, qxvStatusRangeViolation},
      {"inter4x4 null Cr scales", Entry::Inter4x4, 6, {40, 40}, 0, 0, qxvStatusMissingPointer},
      {"inter4x4 Cr QP 40", Entry::Inter4x4, 0, {39, 40}, 0, 0, qxvStatusRangeViolation},
      {"inter4x4 Cb QP -1", Entry::Inter4x4, 0, {0xFFFFFFFFu, 0}, 0, 0, qxvStatusRangeViolation},
      {"intra QP before mode", Entry::Intra, 0, {40, 0}, 9, 0, qxvStatusRangeViolation},
      {"intra mode 4", Entry::Intra, 0, {10, 0}, 4, 0, qxvStatusRangeViolation},
      {"intra mode before neighbours", Entry::Intra, 0, {10, 0}, 4, 0xFF, qxvStatusRangeViolation},
      {"intra vertical without upper", Entry::Intra, 0, {10, 0}, 2, 4, qxvStatusNeighbourUnavailable},
      {"intra plane without upper-left", Entry::Intra, 0, {10, 0}, 3, 16, qxvStatusNeighbourUnavailable},
      {"intra4x4 Cr QP before mode", Entry::Intra4x4, 0, {10, 40}, -1, 0, qxvStatusRangeViolation},
      {"intra4x4 mode -1", Entry::Intra4x4, 0, {10, 10}, -1, 0, qxvStatusRangeViolation},
      {"intra4x4 horizontal without left", Entry::Intra4x4, 0, {10, 10}, 1, 1, qxvStatusNeighbourUnavailable},
      {"halfs QP -1", Entry::Halfs, 0, {0xFFFFFFFFu, 0}, 0, 0, qxvStatusRangeViolation},
      {"halfs horizontal", Entry::Halfs, 0, {10, 0}, 1, 0, qxvStatusNeighbourUnavailable},
      {"halfs plane", Entry::Halfs, 0, {10, 0}, 3, 0, qxvStatusNeighbourUnavailable},
      {"halves vertical without upper", Entry::Halves, 0, {10, 0}, 2, 4, qxvStatusNeighbourUnavailable},
      {"halves4x4 mode 5", Entry::Halves4x4, 0, {10, 10}, 5, 0, qxvStatusNeighbourUnavailable},
      {"halfs4x4 null Cb scales", Entry::Halfs4x4, 5, {10, 10}, 0, 0, qxvStatusMissingPointer},
      {"halfs4x4 DC", Entry::Halfs4x4, 0, {10, 10}, 0, 0xFF, qxvStatusOk},
  };
  for (const Call& c : calls) {
    // Nine rows of 16: one row above the block and one column to its left, then the 8x8 samples.
    // The fill value makes a stray write visible in the border as well as in the block.
    uint8_t cb[9 * 16], cr[9 * 16];
    for (uint8_t& v : cb) v = 0x5A;
    for (uint8_t& v : cr) v = 0x5A;
    int16_t coeffs[72];
    for (int16_t& v : coeffs) v = 100;
    // Separates the two null cases: a null cursor argument, and a valid cursor that points to null
    // coefficients.
    int16_t* inner = c.nulls == 2 ? nullptr : coeffs;
    int16_t** cursor = c.nulls == 1 ? nullptr : &inner;
    const int16_t scales[16] = {16};
    // Both DC blocks and the four Cb AC blocks: 8 + 64 coefficients.
    Case k{c.entry, 0x7E0000u, {c.qp[0], c.qp[1]}, {}, false, c.mode, c.upper, 0};
    // Build a Chroma-like call by hand: planes at row 1, column 1.
    uint8_t* u = c.nulls == 3 ? nullptr : cb + 16 + 1;
    uint8_t* v = c.nulls == 4 ? nullptr : cr + 16 + 1;
    const int16_t* l0 = c.nulls == 5 ? nullptr : scales;
    const int16_t* l1 = c.nulls == 6 ? nullptr : scales;
    qxvStatus s;
    // Repeats the dispatch of call(), which takes its planes from a Chroma and its cursor from a
    // stream, and so could not pass null planes.
    switch (c.entry) {
      case Entry::Inter:
        s = qxviReconstructChromaInterMB_H264_16s8u_P2R(cursor, u, v, 16, k.cbp, k.qp[0]);
        break;
      case Entry::Inter4x4:
        s = qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(cursor, u, v, 16, k.cbp, k.qp[0], k.qp[1], l0, l1, 0);
        break;
      case Entry::Intra:
        s = qxviReconstructChromaIntraMB_H264_16s8u_P2R(cursor, u, v, 16, static_cast<uint32_t>(k.mode), k.cbp, k.qp[0],
                                                        k.upperEdge);
        break;
      case Entry::Intra4x4:
        s = qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(cursor, u, v, 16, k.mode, k.cbp, k.qp[0], k.qp[1],
                                                           k.upperEdge, l0, l1, 0);
        break;
      case Entry::Halfs:
        s = qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(cursor, u, v, 16, static_cast<uint32_t>(k.mode), k.cbp,
                                                             static_cast<int32_t>(k.qp[0]), k.upperEdge, 0);
        break;
      case Entry::Halves:
        s = qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R(cursor, u, v, 16, static_cast<uint32_t>(k.mode), k.cbp,
                                                              static_cast<int32_t>(k.qp[0]), k.upperEdge, 0);
        break;
      case Entry::Halfs4x4:
        s = qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(cursor, u, v, 16, static_cast<uint32_t>(k.mode), k.cbp,
                                                                k.qp[0], k.qp[1], k.upperEdge, 0, l0, l1, 0);
        break;
      default:
        s = qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(cursor, u, v, 16, static_cast<uint32_t>(k.mode), k.cbp,
                                                                 k.qp[0], k.qp[1], k.upperEdge, 0, l0, l1, 0);
        break;
    }
    EXPECT_EQ(s, c.want) << c.what;
    if (s == qxvStatusOk) {
      // An accepted call must consume all 72 coefficients. The samples have changed by then, so
      // the checks for untouched memory are skipped.
      EXPECT_EQ(inner, coeffs + 72) << c.what;
      continue;
    }
    // A refusal must leave the caller's coefficient pointer as it was, including when it was null.
    EXPECT_EQ(inner, c.nulls == 2 ? nullptr : coeffs) << c.what;
    for (uint8_t x : cb) ASSERT_EQ(x, 0x5A) << c.what;
    for (uint8_t x : cr) ASSERT_EQ(x, 0x5A) << c.what;
  }
}

}  // namespace
