// The exports; contract in high_chroma_recon.h.
#include "h264/recon/high_chroma_recon.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/common.h"
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/high_recon.h"
#include "h264/recon/high_residual.h"
#include "h264/recon/high_residual_model.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/recon_blocks.h"
#include "qxvmd.h"

namespace {

// The element forms: 16-bit samples, 32-bit coefficients, the Cb record's
// bit depth (Deep); or 8-bit samples, 16-bit coefficients, depth 8.
template <bool Deep>
struct Form {
  using Pixel = std::conditional_t<Deep, uint16_t, uint8_t>;
  using C = std::conditional_t<Deep, int32_t, int16_t>;
  // The record's plane and cursor as this form reads them (the 8-bit form's
  // caller stores a pointer to its 16-bit coefficient pointer there).
  static Pixel* plane(const qxvH264HighReconstructParams& r) { return reinterpret_cast<Pixel*>(r.plane); }
  static C*& cursor(const qxvH264HighReconstructParams& r) { return *reinterpret_cast<C**>(r.coeffCursor); }
  // The DC level scale as this form's intermediates hold it.
  static int32_t dcScale(uint32_t s) { return Deep ? static_cast<int32_t>(s) : static_cast<int16_t>(s); }
};

// -8 for a null pair, record or record pointer; then (when checked) -14 for
// the Cb, then the Cr step below 1; then -11 for the Cb, then the Cr qp
// outside 0..39 + 6 (depth - 8) with the Cb depth (8 for the 8-bit form),
// and for a Cb depth outside 8..14 (deep forms only).
template <bool Deep>
qxvStatus check(qxvH264HighReconstructChromaPair* pair, bool checkSteps) {
  if (!pair || !(*pair)[0] || !(*pair)[1]) return qxvStatusMissingPointer;
  const qxvH264HighReconstructParams &cb = *(*pair)[0], &cr = *(*pair)[1];
  for (const qxvH264HighReconstructParams* r : {&cb, &cr})
    if (!r->coeffCursor || !r->plane || !Form<Deep>::cursor(*r) || !r->levelScale) return qxvStatusMissingPointer;
  if (checkSteps && (cb.step < 1 || cr.step < 1)) return qxvStatusBadRowStep;
  const uint32_t depth = Deep ? cb.bitDepth : 8u;
  if (!ownHighQpValid(cb.qp, kH264HighChromaQpBase, depth) || !ownHighQpValid(cr.qp, kH264HighChromaQpBase, depth))
    return qxvStatusRangeViolation;
  if (!ownHighDepthValid(depth)) return qxvStatusRangeViolation;
  return qxvStatusOk;
}

template <bool Deep>
int32_t maxSampleOf(qxvH264HighReconstructChromaPair* pair) {
  return Deep ? ownHighMaxSample((*pair)[0]->bitDepth) : 255;
}

// The inter reconstruction of both planes, after the checks. H = 8: 4:2:0
// (2x2 DC, ((f s) << q) >> 5 with s = levelScale[0]); H = 16: 4:2:2 (2x4
// DC at QPdc = qp + 3 with the caller's DC scales).
template <bool Deep, int H>
qxvStatus inter(qxvH264HighReconstructChromaPair* pair, uint32_t dcScaleCb, uint32_t dcScaleCr) {
  using F = Form<Deep>;
  using C = typename F::C;
  constexpr int kBlocks = H / 2;
  const qxvH264HighReconstructParams* rec[2] = {(*pair)[0], (*pair)[1]};
  if (rec[0]->cbp == 0 && rec[1]->cbp == 0) return qxvStatusOk;
  const int32_t maxSample = maxSampleOf<Deep>(pair);
  const uint32_t dcScale[2] = {dcScaleCb, dcScaleCr};
  static constexpr C kZeros[kBlocks] = {};
  const C* dc[2];
  ownHighScale scale[2];
  for (int p = 0; p < 2; ++p) {
    const qxvH264HighReconstructParams& r = *rec[p];
    scale[p] = {r.levelScale, r.qp / 6, r.bypass != 0 && r.qp == 0};
    dc[p] = kZeros;
    if (!(r.cbp & 1u)) continue;
    C*& cur = F::cursor(r);
    C* d = cur;
    cur += kBlocks;
    if (!scale[p].lossless) {
      if constexpr (H == 8)
        ownChromaDC420High(d, r.levelScale[0], scale[p].q6);
      else
        ownChromaDC422High(d, F::dcScale(dcScale[p]), (r.qp + 3) / 6);
    }
    dc[p] = d;
  }
  // Each plane's blocks from a copy of its cursor, stored after its last
  // block (a cursor shared by both records then moves on to Cr's blocks).
  for (int p = 0; p < 2; ++p) {
    const qxvH264HighReconstructParams& r = *rec[p];
    typename F::Pixel* const plane = F::plane(r);
    const ptrdiff_t step = r.step;
    const uint32_t cbp = r.cbp;
    const ownHighScale s = scale[p];
    const C* const d = dc[p];
    C*& cursor = F::cursor(r);
    C* c = cursor;
    const auto blocks = [&](const ownHighScale& bs) {
      for (int k = 0; k < kBlocks; ++k) {
        typename F::Pixel* const blk = plane + 4 * (k >> 1) * step + 4 * (k & 1);
        if ((cbp >> (k + 1)) & 1u) {
          ownReconBlockWithDCHigh(blk, step, c, d[k], bs, maxSample);
          c += 16;
        } else {
          ownReconBlockWithDCHigh(blk, step, static_cast<C*>(nullptr), d[k], bs, maxSample);
        }
      }
    };
    ownWithHighScale(s, blocks);
    cursor = c;
  }
  return qxvStatusOk;
}

// Predicts both planes in `Mode` after the refusal test (-117, nothing
// written).
template <bool Deep, int H, int Mode>
qxvStatus predictBoth(qxvH264HighReconstructChromaPair* pair, ownChromaAvail a) {
  if (ownChromaRefuses<Mode, H>(a)) return qxvStatusNeighbourUnavailable;
  const int32_t maxSample = maxSampleOf<Deep>(pair);
  for (int p = 0; p < 2; ++p) {
    const qxvH264HighReconstructParams& r = *(*pair)[p];
    if constexpr (Deep)
      HighIntraPredictChromaTable[ownHighIntraSlotChroma(Mode, H)](Form<Deep>::plane(r), r.step, a, maxSample);
    else
      ownPredictIntraChromaModel<Mode, H>(Form<Deep>::plane(r), r.step, a, maxSample);
  }
  return qxvStatusOk;
}

// Which modes an intra entry offers: all four (-11 above 3), or the half
// entries' DC (and vertical for 4:2:0), -117 for the others.
enum class Modes { All, DCAndVertical, DCOnly };

template <bool Deep, int H>
qxvStatus intra(qxvH264HighReconstructChromaPair* pair, uint32_t mode, uint32_t upperEdge, uint32_t lowerEdge,
                Modes offered, uint32_t dcScaleCb, uint32_t dcScaleCr, bool checkSteps) {
  if (const qxvStatus s = check<Deep>(pair, checkSteps); s != qxvStatusOk) return s;
  const ownChromaAvail a = ownChromaAvailFromEdges<H>(upperEdge, lowerEdge);
  if (offered == Modes::All && mode > 3) return qxvStatusRangeViolation;
  if ((offered == Modes::DCOnly && mode != 0) || (offered == Modes::DCAndVertical && mode != 0 && mode != 2))
    return qxvStatusNeighbourUnavailable;
  qxvStatus s = qxvStatusOk;
  ownWithMode<4>(mode, [&](auto m) { s = predictBoth<Deep, H, decltype(m)::value>(pair, a); });
  if (s != qxvStatusOk) return s;
  return inter<Deep, H>(pair, dcScaleCb, dcScaleCr);
}

}  // namespace

qxvStatus qxviReconstructChromaInter4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair) {
  if (const qxvStatus s = check<true>(pair, true); s != qxvStatusOk) return s;
  return inter<true, 8>(pair, 0, 0);
}

qxvStatus qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair, qxv32u mode,
                                                             qxv32u edgeFlags) {
  return intra<true, 8>(pair, mode, edgeFlags, edgeFlags, Modes::All, 0, 0, true);
}

qxvStatus qxviReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair, qxv32u mode,
                                                                 qxv32u upperEdgeFlags, qxv32u lowerEdgeFlags) {
  return intra<true, 8>(pair, mode, upperEdgeFlags, lowerEdgeFlags, Modes::DCAndVertical, 0, 0, true);
}

qxvStatus qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R(qxvH264HighReconstructChromaPair* pair,
                                                               qxv32u dcLevelScaleCb, qxv32u dcLevelScaleCr) {
  if (const qxvStatus s = check<false>(pair, true); s != qxvStatusOk) return s;
  return inter<false, 16>(pair, dcLevelScaleCb, dcLevelScaleCr);
}

qxvStatus qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair,
                                                                qxv32u dcLevelScaleCb, qxv32u dcLevelScaleCr) {
  if (const qxvStatus s = check<true>(pair, false); s != qxvStatusOk) return s;
  return inter<true, 16>(pair, dcLevelScaleCb, dcLevelScaleCr);
}

qxvStatus qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R(qxvH264HighReconstructChromaPair* pair, qxv32u mode,
                                                               qxv32u edgeFlags, qxv32u dcLevelScaleCb,
                                                               qxv32u dcLevelScaleCr) {
  return intra<false, 16>(pair, mode, edgeFlags, edgeFlags, Modes::All, dcLevelScaleCb, dcLevelScaleCr, true);
}

qxvStatus qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair, qxv32u mode,
                                                                qxv32u edgeFlags, qxv32u dcLevelScaleCb,
                                                                qxv32u dcLevelScaleCr) {
  return intra<true, 16>(pair, mode, edgeFlags, edgeFlags, Modes::All, dcLevelScaleCb, dcLevelScaleCr, false);
}

qxvStatus qxviReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(qxvH264HighReconstructChromaPair* pair,
                                                                   qxv32u mode, qxv32u upperEdgeFlags,
                                                                   qxv32u lowerEdgeFlags, qxv32u dcLevelScaleCb,
                                                                   qxv32u dcLevelScaleCr) {
  return intra<false, 16>(pair, mode, upperEdgeFlags, lowerEdgeFlags, Modes::DCOnly, dcLevelScaleCb, dcLevelScaleCr,
                          true);
}

qxvStatus qxviReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair* pair,
                                                                    qxv32u mode, qxv32u upperEdgeFlags,
                                                                    qxv32u lowerEdgeFlags, qxv32u dcLevelScaleCb,
                                                                    qxv32u dcLevelScaleCr) {
  return intra<true, 16>(pair, mode, upperEdgeFlags, lowerEdgeFlags, Modes::DCOnly, dcLevelScaleCb, dcLevelScaleCr,
                         false);
}
