// Residual addition to 8x8 blocks: in place, onto a half-sample prediction,
// and of one constant.
#include "core/block_add.h"

#include "core/block_copy.h"
#include "qxvmd.h"

QXV_FLATTEN qxvStatus qxviAdd8x8_16s8u_C1IRS(const qxv16s* pSrc, qxv32s srcStep, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrc || !pSrcDst) return qxvStatusMissingPointer;
  // The kernel treats pSrcDst as both prediction and destination, through the same path as the
  // full-sample case of the AddHP kernels.
  ownqxviAdd8x8_16s8u(pSrc, srcStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviAdd8x8HP_16s8u_C1RS(const qxv16s* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                              qxv8u* pDst, qxv32s dstStep, qxv32s hpelPos, qxv32s roundControl) {
  if (!pSrc || !pRef || !pDst) return qxvStatusMissingPointer;
  // For example, hpelPos 3 with roundControl 1 gives slot 7, the XY prediction rounded down, to
  // which the residual is then added. The residual sum itself has no rounding, so roundControl
  // affects the prediction only.
  return ownCallSlot<AddHPTable>(ownHpelSlot(hpelPos, roundControl), pSrc, srcStep, pRef, refStep, pDst, dstStep);
}

QXV_FLATTEN qxvStatus qxviAddC8x8_16s8u_C1IR(qxv16s value, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviAddC8x8_16s8u(value, pSrcDst, srcDstStep);
  return qxvStatusOk;
}
