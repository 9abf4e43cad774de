// Exported 4x4 inverse transforms and dequantise-transform-add with
// prediction (8-bit and high-depth samples).
#include "h264/entropy/inv_transform4x4.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inverse4x4_model.h"
#include "h264/entropy/transform_arith.h"

qxvStatus qxviTransformResidual4x4Inv_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Inv_H264_16s(pSrc, pDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformResidual4x4Inv_H264_32s_C1(const qxv32s* pSrc, qxv32s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Inv_H264_32s(pSrc, pDst);
  return qxvStatusOk;
}

// 8-bit samples: dequantisation in 32 bits kept to 16, the inverse transform
// with 16-bit wrap-around and full-width last column sums, then the add.
qxvStatus qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(const qxv8u* pPred, qxv32s predStep, qxv16s* pSrcDst,
                                                        const qxv16s* pDC, qxv8u* pDst, qxv32s dstStep, qxv32s QP,
                                                        qxv32s acFlag, const qxv16s* pLevelScale) {
  if (!pPred || !pDst || !pSrcDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 51) return qxvStatusRangeViolation;
  const int16_t* flat = LevelScale4x4_H264[QP % 6];
  // The caller's scales are signed 16-bit values; their 32-bit patterns give
  // the signed product.
  const auto dequant = [&](int i) {
    const int32_t s = pLevelScale ? pLevelScale[i] : 16 * flat[i];
    return ownDequantHigh(pSrcDst[i], static_cast<uint32_t>(s), QP);
  };
  if (acFlag) {
    for (int i = 0; i < 16; ++i) pSrcDst[i] = ownWrap16(dequant(i));
    if (pDC) pSrcDst[0] = *pDC;
    ownInvTransform4x4<ownArithWrap16, ownArithWrap32>(pSrcDst, pSrcDst);
    ownAddResidual4x4_8u(pPred, predStep, pDst, dstStep, pSrcDst, 4);
  } else {
    const int16_t dc = pDC ? *pDC : ownWrap16(dequant(0));
    ownAddConst4x4_8u(pPred, predStep, pDst, dstStep, ownDCResidual(dc));
  }
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(const qxv16u* pPred, qxv32u predStep, qxv32s* pSrcDst,
                                                        const qxv32s* pDC, qxv16u* pDst, qxv32u dstStep, qxv32s QP,
                                                        qxv32s acFlag, qxv32s bitDepth, const qxv16u* pLevelScale) {
  if (!pPred || !pSrcDst || !pDst) return qxvStatusMissingPointer;
  if (QP < 0 || QP > 87 || bitDepth < 9 || bitDepth > 14) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvAddPred4x4_H264_32s(pPred, predStep, pSrcDst, pDC, pDst, dstStep, QP, acFlag, bitDepth,
                                              pLevelScale);
  return qxvStatusOk;
}
