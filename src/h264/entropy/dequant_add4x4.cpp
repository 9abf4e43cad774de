// Exported 4x4 dequantise, inverse-transform and add entries.
#include "h264/entropy/dequant_add4x4.h"

#include "core/common.h"

qxvStatus qxviDequantTransformResidualAndAdd_H264_16s_C1I(const qxv8u* pPred, qxv16s* pCoeffs, const qxv16s* pDC,
                                                          qxv8u* pDst, qxv32s predStep, qxv32s dstStep, qxv32s QP,
                                                          qxv32s acFlag) {
  // pCoeffs is left out of this test because a DC-only block with an external DC may pass it as
  // null.
  if (!pPred || !pDst) return qxvStatusMissingPointer;
  // QP selects a row of the scale table in the kernel, which does no range check of its own.
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  // Nothing is read from the levels of a DC-only block with an external DC.
  if (!pCoeffs && (!pDC || acFlag)) return qxvStatusMissingPointer;
  ownqxviDequantTransformAdd4x4_H264(pPred, pCoeffs, pDC, pDst, predStep, dstStep, QP, acFlag);
  return qxvStatusOk;
}

qxvStatus qxviDequantTransformResidual_H264_16s_C1I(qxv16s* pSrcDst, qxv32s srcDstStep, const qxv16s* pDC,
                                                    qxv32u acFlag, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  // A row is four 16-bit values, or 8 bytes, so a smaller step would make rows overlap. Negative
  // steps are rejected too.
  if (srcDstStep < 8) return qxvStatusBadRowStep;
  // pDC may be null here; the kernel then scales pSrcDst[0] to get the DC.
  ownqxviDequantTransformResidual_H264_16s(pSrcDst, srcDstStep, pDC, acFlag, QP);
  return qxvStatusOk;
}
