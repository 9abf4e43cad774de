// The exports; contract in luma_intra_recon.h.
#include "h264/recon/luma_intra_recon.h"

#include <cstdint>

#include "core/common.h"
#include "h264/entropy/dequant_add4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/recon/intra_pred.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/recon_blocks.h"
#include "h264/recon/recon_checks.h"
#include "h264/recon/recon_walk.h"
#include "h264/recon/recon_dc.h"
#include "qxvmd.h"

namespace {

// ---------------------------------------------------------------------------
// Intra4x4.

// What a 4x4 walk adds to a coded block: a built-in kernel (the full one,
// or the general one without an external DC), or the caller-scale kernel
// with its triple (under bypass: the 16 values unchanged).
enum class Residual { Full, General, CallerScale };

// Where a walk finds its predictors (the same kernels in both): the 4x4
// slots of IntraPredictLumaChromaTable_H264 or IntraPredict4x4Table_H264.
enum class Predictors { LumaChroma, Luma4x4 };

// Settings that let intra4x4 serve four exports. The block count and cbpOffset belong together:
// the 16-block walks leave cbp bit 0 out, so block 5 is coded by bit 6, while the 8-block walks
// use bit 5 for it.
struct Walk4x4 {
  int blocks;     // 16 or 8
  int cbpOffset;  // cbp bit of block k: k + cbpOffset
  Predictors predictors;
  Residual residual;
};

// The mode must already be known to be 0..8, since it is turned into a table slot here without a
// test.
QXV_INLINE ownIntraPred4x4Kernel* predictor(Predictors p, uint32_t mode) {
  return p == Predictors::LumaChroma ? IntraPredictLumaChromaTable_H264[ownIntraSlot4x4_H264(mode)].luma4x4
                                     : IntraPredict4x4Table_H264[ownIntraSlot4x4_H264(mode)];
}

// Shared body of the Intra4x4 exports, which check their arguments first. It is a template because
// some exports take signed modes and others unsigned ones. pLevelScale may be null unless the
// residual kind is CallerScale.
template <class Mode>
qxvStatus intra4x4(const Walk4x4& w, qxv16s** ppSrcCoeff, uint8_t* mb, int32_t step, const Mode* pModes, uint32_t cbp,
                   uint32_t QP, uint8_t edgeFlags, const int16_t* pLevelScale, bool lossless) {
  const ownDequantTriple_H264 t = ownTriple4x4_H264(QP);
  const int32_t qp = static_cast<int32_t>(QP);
  const auto predict = [&](int k, uint8_t* blk, int32_t avail) {
    // The cast lets one comparison reject negative modes too: -1 becomes 4294967295, which is
    // above 8.
    const uint32_t mode = static_cast<uint32_t>(pModes[k]);
    if (mode > 8) return -1;
    // A non-zero kernel result means a substitute neighbour was used; it is passed on as 1, which
    // the walk turns into the +11 status.
    return predictor(w.predictors, mode)(blk, step, avail) ? 1 : 0;
  };
  // Source and destination are the same block, so the prediction must already stand in the plane
  // when this runs.
  const auto residual = [&](uint8_t* blk, int16_t* c) {
    switch (w.residual) {
      case Residual::Full:
        ownqxviDequantTransformAdd4x4Full_H264(blk, step, blk, step, c, qp);
        break;
      case Residual::General:
        ownqxviDequantTransformAdd4x4_H264(blk, c, nullptr, blk, step, step, qp, 1);
        break;
      case Residual::CallerScale:
        // Only the caller-scale exports can set lossless. The block is passed as its own DC
        // because a null DC would make position 0 count as zero.
        if (lossless)
          ownqxviAddResidual4x4DC_H264(blk, c, c, blk, step, step, 1);  // position 0 from the block itself
        else
          ownqxviDequantTransformAdd4x4LevelScale_H264(blk, c, pLevelScale, nullptr, blk, step, step, t.round, t.shift,
                                                       t.lshift, 1);
        break;
    }
  };
  return ownIntraWalk_H264<4>(ppSrcCoeff, mb, step, w.blocks, w.cbpOffset, cbp, edgeFlags, predict, residual);
}

// ---------------------------------------------------------------------------
// Intra16x16.

// Neighbour rule of the 16x16 prediction: vertical needs the upper
// macroblock, horizontal the left, plane all of upper, left and upper-left;
// DC always proceeds; a mode above 3 is -11. Predicts on success.
qxvStatus predict16x16(uint8_t* mb, int32_t step, uint32_t mode, uint8_t edgeFlags) {
  // The edge bits flag missing neighbours, so they are inverted here.
  const bool upper = !(edgeFlags & kH264EdgeUpperMissing), left = !(edgeFlags & kH264EdgeLeftMissing);
  const bool corner = !(edgeFlags & kH264EdgeUpperLeftMissing);
  // Both refusals come before any write. A mode above 3 matches none of these conditions and falls
  // through to the range test. Plane prediction is refused even if just the upper-left macroblock
  // is missing.
  if ((mode == 0 && !upper) || (mode == 1 && !left) || (mode == 3 && !(upper && left && corner)))
    return qxvStatusNeighbourUnavailable;
  if (mode > 3) return qxvStatusRangeViolation;
  switch (mode) {
    case 0:
      ownqxviPredictIntra16x16Vertical_H264_8u(mb, step);
      break;
    case 1:
      ownqxviPredictIntra16x16Horizontal_H264_8u(mb, step);
      break;
    case 2:
      // The DC predictor takes missing flags, not available ones, in the order upper, left.
      ownqxviPredictIntra16x16DC_H264_8u(mb, step, !upper, !left);
      break;
    default:
      ownqxviPredictIntra16x16Plane_H264_8u(mb, step);
      break;
  }
  return qxvStatusOk;
}

constexpr uint32_t kIntra16x16Bits = 0x1FFFFu;  // bit 0 DC, bits 1..16 AC
// Stands in for the DC block when cbp bit 0 is clear, so the block loops can read a DC value for
// each block without a special case.
constexpr int16_t kZeroDC[16] = {};

QXV_INLINE bool acCoded(uint32_t cbp, int k) { return (cbp >> (k + 1)) & 1u; }

}  // namespace

qxvStatus qxviReconstructLumaIntraMB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                    const qxv32s* pMBIntraTypes, qxv32u cbp, qxv32u QP,
                                                    qxv8u edgeFlags) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst, pMBIntraTypes); s != qxvStatusOk)
    return s;
  return intra4x4({16, 1, Predictors::LumaChroma, Residual::Full}, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp,
                  QP, edgeFlags, nullptr, false);
}

// Unlike the other exports here, this one does its own checks: QP is signed and must be tested
// before the cast to unsigned. If several arguments are bad, the order of the tests decides which
// status is returned.
qxvStatus qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                        const qxv32u* pMBIntraTypes, qxv32u cbp, qxv32s QP,
                                                        qxv8u edgeFlags) {
  // *ppSrcCoeff is tested last, after ppSrcCoeff itself is known to be non-null.
  if (!ppSrcCoeff || !pSrcDst || !pMBIntraTypes || !*ppSrcCoeff) return qxvStatusMissingPointer;
  if (srcDstStep < 1) return qxvStatusBadRowStep;
  if (QP < 0 || QP > static_cast<qxv32s>(kH264LumaMaxQp)) return qxvStatusRangeViolation;
  return intra4x4({8, 0, Predictors::Luma4x4, Residual::General}, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp,
                  static_cast<uint32_t>(QP), edgeFlags, nullptr, false);
}

namespace {

// The caller-scale Intra4x4 exports: 16 blocks (cbp bit k + 1) or the upper
// eight (cbp bit k).
qxvStatus intra4x4CallerScale(bool halfMb, qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                              const qxv32s* pMBIntraTypes, qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                              const qxv16s* pLevelScale, qxv8u bypass) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst, pMBIntraTypes, pLevelScale);
      s != qxvStatusOk)
    return s;
  // Bypass takes effect only at QP 0; at any other QP the flag is ignored and the levels are
  // dequantised as usual.
  return intra4x4({halfMb ? 8 : 16, halfMb ? 0 : 1, Predictors::Luma4x4, Residual::CallerScale}, ppSrcCoeff, pSrcDst,
                  srcDstStep, pMBIntraTypes, cbp, QP, edgeFlags, pLevelScale, bypass && QP == 0);
}

}  // namespace

qxvStatus qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                       const qxv32s* pMBIntraTypes, qxv32u cbp, qxv32u QP,
                                                       qxv8u edgeFlags, const qxv16s* pLevelScale, qxv8u bypass) {
  return intra4x4CallerScale(false, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp, QP, edgeFlags, pLevelScale,
                             bypass);
}

qxvStatus qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                           const qxv32s* pMBIntraTypes, qxv32u cbp, qxv32u QP,
                                                           qxv8u edgeFlags, const qxv16s* pLevelScale, qxv8u bypass) {
  return intra4x4CallerScale(true, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp, QP, edgeFlags, pLevelScale,
                             bypass);
}

// Intra16x16 with the built-in scales. The coefficients hold the DC block first, if coded, then 16
// values for each block with AC levels, in decoding order.
qxvStatus qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                         qxv32u intraLumaMode, qxv32u cbp, qxv32u QP, qxv8u edgeFlags) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst); s != qxvStatusOk) return s;
  // Prediction covers the whole macroblock before any residual is added. If it is refused, the
  // plane and the caller's cursor are unchanged.
  if (const qxvStatus s = predict16x16(pSrcDst, srcDstStep, intraLumaMode, edgeFlags); s != qxvStatusOk) return s;
  // With nothing coded, the prediction is the final result and the cursor stays put.
  if (!(cbp & kIntra16x16Bits)) return qxvStatusOk;
  const int32_t qp = static_cast<int32_t>(QP);
  int16_t* c = *ppSrcCoeff;
  const int16_t* dc = kZeroDC;
  if (cbp & 1u) {
    // The luma DC scale carries no shift below QP 18; below QP 12 the
    // transform supplies a rounding right shift of 2 or 1.
    ownqxviTransformDequantLumaDC4x4_H264(c, qxvH264LumaDCScale[QP], QP < 6 ? 2 : QP < 12 ? 1 : 0);
    // The DC values were transformed in place, so dc keeps pointing at them while c moves on to
    // the AC blocks.
    dc = c;
    c += 16;
  }
  // Pairs of horizontally adjacent blocks 2j, 2j + 1, whose DC values are
  // adjacent in the DC block.
  for (int k = 0; k < 16; k += 2) {
    uint8_t* blk = ownBlock4x4_H264(pSrcDst, srcDstStep, k);
    // d[0] is the DC of the left block and d[1] that of the right one.
    const int16_t* d = dc + BlockOrder4x4_H264[k];
    // Example with cbp 0x5: bit 0 codes the DC block and bit 2 the AC of block 1. At k = 0 only
    // right is set, so block 0 gets its DC alone, and the call consumes 16 + 16 = 32 coefficients.
    const bool left = acCoded(cbp, k), right = acCoded(cbp, k + 1);
    if (left && right) {
      ownqxviDequantTransformAdd8x4ExtDC_H264(blk, srcDstStep, blk, srcDstStep, d, c, qp);
      c += 32;
    } else if (left) {
      // The right block has no AC levels but may still have a DC value, so it needs its own add.
      // Just the left block consumes coefficients.
      ownqxviDequantTransformAdd4x4ExtDC_H264(blk, srcDstStep, blk, srcDstStep, d, c, qp);
      ownqxviAddDC4x4_H264(blk + 4, srcDstStep, blk + 4, srcDstStep, d + 1);
      c += 16;
    } else if (right) {
      ownqxviAddDC4x4_H264(blk, srcDstStep, blk, srcDstStep, d);
      ownqxviDequantTransformAdd4x4ExtDC_H264(blk + 4, srcDstStep, blk + 4, srcDstStep, d + 1, c, qp);
      c += 16;
    } else {
      // Neither block reads coefficients, so c stays where it is.
      ownqxviAddDC8x4_H264(blk, srcDstStep, blk, srcDstStep, d);
    }
  }
  *ppSrcCoeff = c;
  return qxvStatusOk;
}

// Intra16x16 with the caller's level scales and optional bypass. It follows the same order as the
// built-in version but handles the blocks one at a time.
qxvStatus qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                          qxv32u intraLumaMode, qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                          const qxv16s* pLevelScale, qxv8u bypass) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst, pLevelScale); s != qxvStatusOk)
    return s;
  if (const qxvStatus s = predict16x16(pSrcDst, srcDstStep, intraLumaMode, edgeFlags); s != qxvStatusOk) return s;
  if (!(cbp & kIntra16x16Bits)) return qxvStatusOk;
  const bool lossless = bypass && QP == 0;
  int16_t* c = *ppSrcCoeff;
  const int16_t* dc = kZeroDC;
  if (cbp & 1u) {
    // Under bypass the DC values are used exactly as read.
    if (!lossless) {
      // The DC block takes the 8x8 triple, not the 4x4 one used for AC below. At QP 28 that is (2,
      // 2, 0) for DC against (0, 0, 0) for AC. One scale, pLevelScale[0], serves the whole DC
      // block.
      const ownDequantTriple_H264 t8 = ownTriple8x8_H264(QP);
      ownqxviTransformDequantLumaDC4x4Shift_H264(c, pLevelScale[0], t8.round, t8.shift, t8.lshift);
    }
    dc = c;
    c += 16;
  }
  const ownDequantTriple_H264 t = ownTriple4x4_H264(QP);
  for (int k = 0; k < 16; ++k) {
    uint8_t* blk = ownBlock4x4_H264(pSrcDst, srcDstStep, k);
    const int ac = acCoded(cbp, k);
    // A null pointer is allowed here because d is never null: with the AC flag at 0 the kernels
    // take the DC from d and read no coefficient.
    int16_t* coeffs = ac ? c : nullptr;
    const int16_t* d = dc + BlockOrder4x4_H264[k];
    // Under bypass a block without AC levels changes only its top-left sample, by the raw DC
    // value, whereas the transform path spreads the DC over all 16 samples.
    if (lossless)
      ownqxviAddResidual4x4DC_H264(blk, coeffs, d, blk, srcDstStep, srcDstStep, ac);
    else
      ownqxviDequantTransformAdd4x4LevelScale_H264(blk, coeffs, pLevelScale, d, blk, srcDstStep, srcDstStep, t.round,
                                                   t.shift, t.lshift, ac);
    // A coded block takes up 16 coefficients, not 15: position 0 is present in the buffer although
    // d replaces it.
    if (ac) c += 16;
  }
  *ppSrcCoeff = c;
  return qxvStatusOk;
}
