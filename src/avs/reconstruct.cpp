// AVS macroblock reconstruction exports. Checks: -8 for a null cursor,
// sample (U, V) pointer or coefficient pointer behind the cursor, in that
// order, then (intra) null modes, then null counts when a pattern bit the
// entry reads is set; then -11 for QP > 63 (luma) or > 51 (chroma),
// unsigned. Nothing is predicted, written or advanced on failure.
#include "avs/reconstruct.h"

#include "avs/dequant_transform.h"
#include "avs/intra_predict.h"
#include "core/block_model.h"
#include "qxvmd.h"

namespace {

// Adds the next coded block at pBlock and advances the cursor.
QXV_INLINE void addNext(int16_t*& coef, uint8_t* pBlock, int32_t step, uint32_t count, uint32_t QP) {
  ownqxviDequantTransformAdd8x8_AVS(coef, pBlock, step, count, QP);
  // One coded block is 64 levels. Uncoded blocks never get here and so take no space in the
  // coefficient stream.
  coef += 64;
}

}  // namespace

qxvStatus qxviReconstructLumaIntra_AVS_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                 const qxv32u* pIntraModes, const qxv32u* pNumCoeff, qxv32u cbp,
                                                 qxv32u QP, qxv32u availability) {
  // The order matters: ppSrcCoeff is tested before it is dereferenced.
  if (!ppSrcCoeff || !pSrcDst || !*ppSrcCoeff || !pIntraModes) return qxvStatusMissingPointer;
  // Only the low four pattern bits count; higher bits are ignored, and with none of the four set a
  // null pNumCoeff is accepted.
  if ((cbp & 15u) && !pNumCoeff) return qxvStatusMissingPointer;
  if (QP > 63) return qxvStatusRangeViolation;
  // Works on a local cursor, so the caller's pointer changes only once, after the last block.
  int16_t* coef = *ppSrcCoeff;
  for (int b = 0; b < 4; ++b) {
    uint8_t* blk = ownRowPtr(pSrcDst, srcDstStep, ownAvsLumaBlockY(b)) + ownAvsLumaBlockX(b);
    // Each block is predicted and given its residual before the next one starts, because later
    // blocks predict from the finished samples of earlier ones.
    IntraPredictTableLuma_AVS[ownAvsLumaIntraSlot(pIntraModes[b])](blk, srcDstStep,
                                                                   ownAvsLumaBlockFlags(b, availability));
    // Counts are indexed by block, not packed like the levels: cbp = 5 reads pNumCoeff[0] and
    // pNumCoeff[2] and advances the cursor by 128.
    if (cbp & (1u << b)) addNext(coef, blk, srcDstStep, pNumCoeff[b], QP);
  }
  *ppSrcCoeff = coef;
  return qxvStatusOk;
}

qxvStatus qxviReconstructLumaInter_AVS_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                 const qxv32u* pNumCoeff, qxv32u cbp, qxv32u QP) {
  if (!ppSrcCoeff || !pSrcDst || !*ppSrcCoeff) return qxvStatusMissingPointer;
  if ((cbp & 15u) && !pNumCoeff) return qxvStatusMissingPointer;
  if (QP > 63) return qxvStatusRangeViolation;
  int16_t* coef = *ppSrcCoeff;
  // The residual is added to what pSrcDst already holds, so the motion-compensated prediction must
  // be in place before the call. Blocks with a clear bit are left as they are.
  for (int b = 0; b < 4; ++b)
    if (cbp & (1u << b))
      addNext(coef, ownRowPtr(pSrcDst, srcDstStep, ownAvsLumaBlockY(b)) + ownAvsLumaBlockX(b), srcDstStep,
              pNumCoeff[b], QP);
  *ppSrcCoeff = coef;
  return qxvStatusOk;
}

qxvStatus qxviReconstructChromaIntra_AVS_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                   qxv8u* pSrcDstVPlane, qxv32s srcDstStep, qxv32u intraChromaMode,
                                                   const qxv32u* pNumCoeff, qxv32u cbp, qxv32u QP,
                                                   qxv32u availability) {
  if (!ppSrcCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcCoeff) return qxvStatusMissingPointer;
  if ((cbp & 3u) && !pNumCoeff) return qxvStatusMissingPointer;
  if (QP > 51) return qxvStatusRangeViolation;
  int16_t* coef = *ppSrcCoeff;
  // One mode serves both planes, so the kernel is looked up once.
  ownPredictIntra8x8AVSKernel* const predict = IntraPredictTableChroma_AVS[ownAvsChromaIntraSlot(intraChromaMode)];
  const uint32_t flags = availability | 64u;
  uint8_t* const planes[2] = {pSrcDstUPlane, pSrcDstVPlane};
  for (int b = 0; b < 2; ++b) {
    predict(planes[b], srcDstStep, flags);
    // Bit 0 is U and bit 1 is V, with the counts in the same order.
    if (cbp & (1u << b)) addNext(coef, planes[b], srcDstStep, pNumCoeff[b], QP);
  }
  *ppSrcCoeff = coef;
  return qxvStatusOk;
}

qxvStatus qxviReconstructChromaInter_AVS_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                   qxv8u* pSrcDstVPlane, qxv32s srcDstStep, const qxv32u* pNumCoeff,
                                                   qxv32u cbp, qxv32u QP) {
  if (!ppSrcCoeff || !pSrcDstUPlane || !pSrcDstVPlane || !*ppSrcCoeff) return qxvStatusMissingPointer;
  // Four pattern bits are read here, against two in the intra entry, so pNumCoeff must cover up to
  // four blocks.
  if ((cbp & 15u) && !pNumCoeff) return qxvStatusMissingPointer;
  if (QP > 51) return qxvStatusRangeViolation;
  int16_t* coef = *ppSrcCoeff;
  // Bit 0 of b picks the plane and bit 1 the vertical half: blocks 0 and 1 are U and V at row 0,
  // blocks 2 and 3 are U and V at row 8.
  for (int b = 0; b < 4; ++b)
    if (cbp & (1u << b))
      addNext(coef, ownRowPtr((b & 1) ? pSrcDstVPlane : pSrcDstUPlane, srcDstStep, 8 * (b >> 1)), srcDstStep,
              pNumCoeff[b], QP);
  *ppSrcCoeff = coef;
  return qxvStatusOk;
}
