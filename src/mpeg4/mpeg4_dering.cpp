// MPEG-4 deringing exports: null pointers -8; the smoothing's quantiser
// outside 1..31 -192, QP 1 a plain copy, otherwise the kernel with
// maxDiff = QP >> 1.
#include "mpeg4/mpeg4_dering.h"

#include "core/common.h"
#include "qxvmd.h"

// Guards the two deringing stages, which meet only through the caller: the first export fills six
// thresholds per macroblock, and the second takes one of them for each 8x8 block it smooths. Steps
// are passed on unchecked.
QXV_FLATTEN qxvStatus qxviFilterDeringingThreshold_MPEG4_8u_P3R(const qxv8u* pSrcY, qxv32s srcYStep,
                                                                const qxv8u* pSrcCb, qxv32s srcCbStep,
                                                                const qxv8u* pSrcCr, qxv32s srcCrStep,
                                                                qxv32s* pThreshold) {
  if (!pSrcY || !pSrcCb || !pSrcCr || !pThreshold) return qxvStatusMissingPointer;
  ownqxviFilterDeringingThreshold_MPEG4_8u(pSrcY, srcYStep, pSrcCb, srcCbStep, pSrcCr, srcCrStep, pThreshold);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviFilterDeringingSmooth8x8_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst,
                                                                qxv32s dstStep, qxv32s QP, qxv32s threshold) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (QP < 1 || QP > 31) return qxvStatusBadQuantiser;
  // QP >> 1 would be 0 here, limiting each filtered value to the sample itself, so a copy gives
  // the same block without reading the border around it.
  if (QP == 1) {
    (void)qxviCopy8x8_8u_C1R(pSrc, srcStep, pDst, dstStep);
    return qxvStatusOk;
  }
  // QP 2 and 3 both allow a change of 1, QP 31 one of 15.
  ownqxviFilterDeringingSmooth8x8_MPEG4_8u(pSrc, srcStep, pDst, dstStep, QP >> 1, threshold);
  return qxvStatusOk;
}
