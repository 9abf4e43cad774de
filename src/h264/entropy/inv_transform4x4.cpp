// Exported 4x4 inverse transforms and dequantise-transform-add with
// prediction (8-bit and high-depth samples).
#include "h264/entropy/inv_transform4x4.h"

#include "core/common.h"

qxvStatus qxviTransformResidual4x4Inv_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst) {
  // The kernel makes no checks, so null pointers have to be stopped here.
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Inv_H264_16s(pSrc, pDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformResidual4x4Inv_H264_32s_C1(const qxv32s* pSrc, qxv32s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Inv_H264_32s(pSrc, pDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(const qxv8u* pPred, qxv32s predStep, qxv16s* pSrcDst,
                                                        const qxv16s* pDC, qxv8u* pDst, qxv32s dstStep, qxv32s QP,
                                                        qxv32s acFlag, const qxv16s* pLevelScale) {
  // pDC and pLevelScale may be null and are not tested: the kernel then dequantises the DC from
  // pSrcDst[0] and takes the built-in scales.
  if (!pPred || !pDst || !pSrcDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvAddPred4x4_H264_16s(pPred, predStep, pSrcDst, pDC, pDst, dstStep, QP, acFlag, pLevelScale);
  return qxvStatusOk;
}

// The steps are unsigned byte counts, so unlike in the 8-bit form rows cannot run backwards
// through memory.
qxvStatus qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(const qxv16u* pPred, qxv32u predStep, qxv32s* pSrcDst,
                                                        const qxv32s* pDC, qxv16u* pDst, qxv32u dstStep, qxv32s QP,
                                                        qxv32s acFlag, qxv32s bitDepth, const qxv16u* pLevelScale) {
  if (!pPred || !pSrcDst || !pDst) return qxvStatusMissingPointer;
  // QP 87 is 51 + 6 x (14 - 8), the top of the range at 14 bits, and it is accepted at every
  // depth. With at most 14 bits the largest sample, 16383, fits the kernel's signed 16-bit clamp.
  if (QP < 0 || QP > 87 || bitDepth < 9 || bitDepth > 14) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvAddPred4x4_H264_32s(pPred, predStep, pSrcDst, pDC, pDst, dstStep, QP, acFlag, bitDepth,
                                              pLevelScale);
  return qxvStatusOk;
}
