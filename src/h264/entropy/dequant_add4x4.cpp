// Exported 4x4 dequantise, inverse-transform and add entries.
#include "h264/entropy/dequant_add4x4.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inverse4x4_model.h"
#include "h264/entropy/transform_arith.h"

qxvStatus qxviDequantTransformResidualAndAdd_H264_16s_C1I(const qxv8u* pPred, qxv16s* pCoeffs, const qxv16s* pDC,
                                                          qxv8u* pDst, qxv32s predStep, qxv32s dstStep, qxv32s QP,
                                                          qxv32s acFlag) {
  if (!pPred || !pDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  // Nothing is read from the levels of a DC-only block with an external DC.
  if (!pCoeffs && (!pDC || acFlag)) return qxvStatusMissingPointer;
  ownqxviDequantTransformAdd4x4_H264(pPred, pCoeffs, pDC, pDst, predStep, dstStep, QP, acFlag);
  return qxvStatusOk;
}

// In place, rows srcDstStep / 2 elements apart, with 16-bit wrap-around
// arithmetic and the last column sums at full precision.
qxvStatus qxviDequantTransformResidual_H264_16s_C1I(qxv16s* pSrcDst, qxv32s srcDstStep, const qxv16s* pDC,
                                                    qxv32u acFlag, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  if (srcDstStep < 8) return qxvStatusBadRowStep;
  const ptrdiff_t row = srcDstStep / 2;
  const int32_t* scale = qxvH264DequantScale[QP];
  const int16_t dc = pDC ? *pDC : ownWrap16(static_cast<int32_t>(pSrcDst[0]) * scale[0]);
  int16_t d[16];
  if (acFlag) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        d[4 * i + j] = ownWrap16(static_cast<int32_t>(pSrcDst[i * row + j]) * scale[kH264Class4x4[4 * i + j]]);
    d[0] = dc;
    ownInvTransform4x4<ownArithWrap16, ownArithWrap32>(d, d);
  } else {
    const int16_t r = static_cast<int16_t>(ownDCResidual(dc));
    for (int16_t& v : d) v = r;
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pSrcDst[i * row + j] = d[4 * i + j];
  return qxvStatusOk;
}
