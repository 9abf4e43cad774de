// Scalar twins of the 4x4 inverse-transform and high-depth add kernels.
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/transform_arith.h"

// Plain C++ counterparts of the 4x4 inverse kernels: two only transform a block, two also
// dequantise it and add the residual to a prediction. The arithmetic class given to
// ownInvTransform4x4 decides what an overflowing sum does. The transform-only pair builds its
// result in a local array before copying, so pSrc and pDst may overlap. The adding pair leaves the
// residual in pSrcDst when the AC path runs and does not write it on the DC path.
void ownqxviTransformResidual4x4Inv_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst) {
  int16_t r[16];
  ownInvTransform4x4<ownArithSat16>(pSrc, r);
  for (int i = 0; i < 16; ++i) pDst[i] = r[i];
}

void ownqxviTransformResidual4x4Inv_H264_32s_scalar(const int32_t* pSrc, int32_t* pDst) {
  int32_t r[16];
  ownInvTransform4x4<ownArithWrap32>(pSrc, r);
  for (int i = 0; i < 16; ++i) pDst[i] = r[i];
}

void ownqxviTransformQuantInvAddPred4x4_H264_16s_scalar(const uint8_t* pPred, int32_t predStep, int16_t* pSrcDst,
                                                        const int16_t* pDC, uint8_t* pDst, int32_t dstStep, int32_t QP,
                                                        int32_t acFlag, const int16_t* pLevelScale) {
  // The caller's scales are signed 16-bit values; their 32-bit patterns give
  // the signed product.
  const auto dequant = [&](int i) {
    // QP % 6 picks the table row, while ownDequantHigh turns QP / 6 into a shift: level 3 with
    // scale 160 gives 480 at QP 24 but (480 + 8) >> 4 = 30 at QP 0.
    const int32_t s = pLevelScale ? pLevelScale[i] : 16 * LevelScale4x4_H264[QP % 6][i];
    return ownDequantHigh(pSrcDst[i], static_cast<uint32_t>(s), QP);
  };
  if (acFlag) {
    for (int i = 0; i < 16; ++i) pSrcDst[i] = ownWrap16(dequant(i));
    // Must follow the loop, which would overwrite it; the supplied DC is used as is, without
    // scaling.
    if (pDC) pSrcDst[0] = *pDC;
    ownInvTransform4x4<ownArithWrap16, ownArithWrap32>(pSrcDst, pSrcDst);
    ownAddResidual4x4_8u(pPred, predStep, pDst, dstStep, pSrcDst, 4);
  } else {
    const int16_t dc = pDC ? *pDC : ownWrap16(dequant(0));
    // A DC of 100 adds (100 + 32) >> 6 = 2 to all 16 samples.
    ownAddConst4x4_8u(pPred, predStep, pDst, dstStep, ownDCResidual(dc));
  }
}

void ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar(const uint16_t* pPred, uint32_t predStep, int32_t* pSrcDst,
                                                        const int32_t* pDC, uint16_t* pDst, uint32_t dstStep,
                                                        int32_t QP, int32_t acFlag, int32_t bitDepth,
                                                        const uint16_t* pLevelScale) {
  const int32_t maxSample = (1 << bitDepth) - 1;
  int32_t r[16];
  // Only bit 0 counts here, so a flag of 2 takes the DC path.
  if (acFlag & 1) {
    for (int i = 0; i < 16; ++i) r[i] = ownDequantHigh(pSrcDst[i], ownLevelScaleHigh(pLevelScale, QP, i), QP);
    if (pDC) r[0] = *pDC;
    ownInvTransform4x4<ownArithWrap32>(r, r);
    for (int i = 0; i < 16; ++i) pSrcDst[i] = r[i];
  } else {
    const int32_t dc = pDC ? *pDC : ownDequantHigh(pSrcDst[0], ownLevelScaleHigh(pLevelScale, QP, 0), QP);
    // Kept in 32 bits, as the transform path does for a DC-only block.
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(dc) + 32u) >> 6;
    for (int32_t& x : r) x = v;
  }
  for (int i = 0; i < 4; ++i) {
    // Steps count bytes, not samples, hence the casts.
    const uint16_t* p = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pPred) +
                                                          static_cast<size_t>(i) * predStep);
    uint16_t* o = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pDst) + static_cast<size_t>(i) * dstStep);
    for (int j = 0; j < 4; ++j) o[j] = ownReconHigh(p[j], r[4 * i + j], maxSample);
  }
}
