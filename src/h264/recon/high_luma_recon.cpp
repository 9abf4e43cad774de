// The exports; contract in high_luma_recon.h.
#include "h264/recon/high_luma_recon.h"

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/high_recon.h"
#include "h264/recon/high_residual.h"
#include "h264/recon/high_residual_model.h"
#include "h264/recon/intra8x8_pred_model.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/recon_blocks.h"
#include "h264/recon/recon_walk.h"
#include "qxvmd.h"

namespace {

// Reconstructs High-depth luma in place: the inter entries add residuals to samples already in the
// plane, while the intra entries predict from neighbouring samples before adding them. An entry
// validates its record first, then derives the scale and the largest sample from it. Coefficients
// are stored only for coded blocks and are consumed sequentially through the shared cursor, so the
// visiting order must match the storage order. The cbp bits decide which blocks take coefficients.
ownHighScale scaleOf(const qxvH264HighReconstructParams& r) {
  // Bypass counts only together with qp 0; with any other qp the block is scaled as usual. The
  // second field is the shift part of qp, so qp 28 gives 4.
  return {r.levelScale, r.qp / 6, r.bypass != 0 && r.qp == 0};
}

}  // namespace

namespace {

// The inter walk over 4x4 blocks (N = 4: cbp bit k + 1) or 8x8 blocks (N =
// 8: cbp bit b), coded blocks only; the caller's pointer ends past the last
// block taken.
template <int N>
qxvStatus inter(const qxvH264HighReconstructParams* record) {
  if (const qxvStatus s = ownCheckHighLuma(record); s != qxvStatusOk) return s;
  const qxvH264HighReconstructParams& r = *record;
  // For 4x4, bit 0 of cbp does not stand for a block and is shifted out: cbp 0x0B becomes 5, which
  // selects blocks 0 and 2.
  uint32_t coded = N == 4 ? (r.cbp >> 1) & 0xFFFFu : r.cbp & 0xFu;
  // The loop below tests its condition last and __builtin_ctz is undefined for 0, so an empty set
  // must leave here; the cursor then stays put.
  if (!coded) return qxvStatusOk;
  const ownHighScale s = scaleOf(r);
  const int32_t maxSample = ownHighMaxSample(r.bitDepth);
  uint16_t* const plane = r.plane;
  const ptrdiff_t step = r.step;
  int32_t** const cursor = r.coeffCursor;
  int32_t* c = *cursor;
  const auto blocks = [&](const ownHighScale& bs) {
    do {
      // Takes the lowest set bit, then clears it, so blocks go in ascending order: 0b1010 yields
      // 1, then 3.
      const int k = __builtin_ctz(coded);
      coded &= coded - 1;
      if constexpr (N == 4)
        ownReconResidual4x4High(ownBlock4x4_H264(plane, step, k), step, c, static_cast<const int32_t*>(nullptr), bs,
                                maxSample);
      else
        ownReconResidual8x8High(ownBlock8x8_H264(plane, step, k), step, c, bs, maxSample);
      c += N * N;
    } while (coded);
  };
  // The lambda captures c and coded by reference, so after this call c points past the last coded
  // block and can be stored back.
  ownWithHighScale(s, blocks);
  *cursor = c;
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record) {
  return inter<4>(record);
}

qxvStatus qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record) {
  return inter<8>(record);
}

namespace {

// The 4x4 predictor of `mode` (0..8) on 16-bit samples; returns 1 when a
// substitute that warns was used, -1 (nothing written) for a mode above 8.
int predict4x4(uint16_t* blk, ptrdiff_t step, int32_t avail, uint32_t mode, int32_t maxSample) {
  // Must precede the slot lookup, since the table holds predictors for modes 0..8 only.
  if (mode > 8) return -1;
  return HighIntraPredict4x4Table[ownHighIntraSlot4x4(mode)](blk, step, avail, maxSample);
}

// The Intra4x4 walk over 16 blocks (cbp bit k + 1) or the first 8 (bit k).
qxvStatus intra4x4(const qxvH264HighReconstructParams* record, const qxv32u* pModes, uint32_t edgeFlags, bool half) {
  if (const qxvStatus s = ownCheckHighLuma(record, pModes); s != qxvStatusOk) return s;
  const qxvH264HighReconstructParams& r = *record;
  const ownHighScale s = scaleOf(r);
  const int32_t maxSample = ownHighMaxSample(r.bitDepth);
  const ptrdiff_t step = r.step;
  return ownWithHighScale(s, [&](const ownHighScale& bs) {
    // A half walk covers 8 blocks with cbp bits starting at 0; a full walk covers 16 with bits
    // starting at 1.
    return ownIntraWalk_H264<4>(
        r.coeffCursor, r.plane, step, half ? 8 : 16, half ? 0 : 1, r.cbp, edgeFlags,
        [&](int k, uint16_t* blk, int32_t avail) { return predict4x4(blk, step, avail, pModes[k], maxSample); },
        [&](uint16_t* blk, int32_t* c) {
          // The null DC pointer means position 0 is dequantised like the other coefficients.
          ownReconResidual4x4High(blk, step, c, static_cast<const int32_t*>(nullptr), bs, maxSample);
        });
  });
}

// The Intra8x8 walk over 4 blocks or the first 2 (cbp bit b).
qxvStatus intra8x8(const qxvH264HighReconstructParams* record, const qxv32u* pModes, uint32_t edgeFlags, bool half) {
  if (const qxvStatus s = ownCheckHighLuma(record, pModes); s != qxvStatusOk) return s;
  const qxvH264HighReconstructParams& r = *record;
  const ownHighScale s = scaleOf(r);
  const int32_t maxSample = ownHighMaxSample(r.bitDepth);
  // Mid-grey of the depth: for 10 bits, (1023 + 1) >> 1 = 512.
  const int def = (maxSample + 1) >> 1;
  const ptrdiff_t step = r.step;
  return ownWithHighScale(s, [&](const ownHighScale& bs) {
    return ownIntraWalk_H264<8>(
        r.coeffCursor, r.plane, step, half ? 2 : 4, 0, r.cbp, edgeFlags,
        [&](int b, uint16_t* blk, int32_t avail) {
          const uint32_t mode = pModes[b];
          if (mode > 8) return -1;
          // The 8x8 predictors return nothing, so success is reported as 0 here; no substitution
          // warning can arise as it can for 4x4.
          HighIntraPredict8x8Table[ownHighIntraSlot8x8(mode)](blk, step, avail, def);
          return 0;
        },
        [&](uint16_t* blk, int32_t* c) { ownReconResidual8x8High(blk, step, c, bs, maxSample); });
  });
}

}  // namespace

qxvStatus qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record, qxv32u mode,
                                                             qxv32u edgeFlags) {
  if (const qxvStatus s = ownCheckHighLuma(record); s != qxvStatusOk) return s;
  const qxvH264HighReconstructParams& r = *record;
  const bool upper = !(edgeFlags & kH264EdgeUpperMissing), left = !(edgeFlags & kH264EdgeLeftMissing);
  const bool corner = !(edgeFlags & kH264EdgeUpperLeftMissing);
  // Mode 2 passes with any edges because it has no required neighbour. Both refusals come before
  // the plane or the cursor is touched.
  if ((mode == 0 && !upper) || (mode == 1 && !left) || (mode == 3 && !(upper && left && corner)))
    return qxvStatusNeighbourUnavailable;
  if (mode > 3) return qxvStatusRangeViolation;
  const int32_t maxSample = ownHighMaxSample(r.bitDepth);
  // The corner is not passed on: only mode 3 requires it, and that was settled above.
  HighIntraPredict16x16Table[ownHighIntraSlot16x16(mode)](
      r.plane, r.step, (upper ? kH264AvailUpper : 0) | (left ? kH264AvailLeft : 0), maxSample);
  // The mask covers the DC bit and the 16 block bits; with none set, the prediction is already the
  // result.
  if (!(r.cbp & 0x1FFFFu)) return qxvStatusOk;
  const ownHighScale s = scaleOf(r);
  static constexpr int32_t kZeros[16] = {};
  const int32_t* dc = kZeros;
  if (r.cbp & 1u) {
    // The DC block comes first in the stream and takes 16 coefficients, ahead of any block's own.
    int32_t* c = *r.coeffCursor;
    *r.coeffCursor = c + 16;
    // Works in place on the caller's coefficients, and dc then points at them. In lossless mode
    // the levels are used unscaled.
    if (!s.lossless) ownLumaDCHigh(c, s.levelScale[0], s.q6);
    dc = c;
  }
  // Visits uncoded blocks too, because each may still have a DC value to add. With cbp 5, the DC
  // block and block 1 are read, moving the cursor by 32, while the other blocks pass a null c.
  for (int k = 0; k < 16; ++k) {
    int32_t* c = nullptr;
    if ((r.cbp >> (k + 1)) & 1u) {
      c = *r.coeffCursor;
      *r.coeffCursor = c + 16;
    }
    // BlockOrder4x4_H264 converts the walk index k to the position of that block's value in dc.
    // The value replaces coefficient 0 without further scaling, as ownLumaDCHigh has already
    // applied it.
    ownReconBlockWithDCHigh(ownBlock4x4_H264(r.plane, r.step, k), r.step, c, dc[BlockOrder4x4_H264[k]], s, maxSample);
  }
  return qxvStatusOk;
}

qxvStatus qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record,
                                                           const qxv32u* pModes, qxv32u edgeFlags) {
  return intra4x4(record, pModes, edgeFlags, false);
}

qxvStatus qxviReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record,
                                                               const qxv32u* pModes, qxv32u edgeFlags) {
  return intra4x4(record, pModes, edgeFlags, true);
}

qxvStatus qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record,
                                                           const qxv32u* pModes, qxv32u edgeFlags) {
  return intra8x8(record, pModes, edgeFlags, false);
}

qxvStatus qxviReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record,
                                                               const qxv32u* pModes, qxv32u edgeFlags) {
  return intra8x8(record, pModes, edgeFlags, true);
}
