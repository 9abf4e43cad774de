// Scalar twins of the H.264 8x8 transform kernels: the butterflies of
// transform_arith.h in the scalar policies, rows first, then columns.
#include "core/common.h"
#include "h264/entropy/transform8x8.h"
#include "h264/entropy/transform_arith.h"

// The work pointer is unnamed because the local block replaces it; the parameter remains so that
// the signature matches the kernel type.
void ownqxviTransformFwdLuma8x8_H264_16s32s_scalar(const int16_t* pSrc, int32_t* pDst, int32_t*) {
  int32_t b[64];
  for (int k = 0; k < 64; ++k) b[k] = pSrc[k];
  ownRowsThenColumns8x8<ownArithWrap32, true>(b);
  for (int k = 0; k < 64; ++k) pDst[k] = b[k];
}

void ownqxviTransformFwdLuma8x8_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst) {
  int16_t b[64];
  // Working on a copy lets pSrc and pDst be the same block.
  for (int k = 0; k < 64; ++k) b[k] = pSrc[k];
  ownRowsThenColumns8x8<ownArithSat16, true>(b);
  for (int k = 0; k < 64; ++k) pDst[k] = b[k];
}

void ownqxviTransformLuma8x8Fwd_H264_16s_I_scalar(int16_t* pSrcDst) {
  // No block copy is needed, since the column pass gathers each column into a temporary before
  // writing it back.
  ownRowsThenColumns8x8<ownArithSat16, true>(pSrcDst);
}

void ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc,
                                                         uint8_t* pDst, int32_t dstStep) {
  int16_t r[64];
  for (int k = 0; k < 64; ++k) r[k] = pSrc[k];
  // The third policy makes only the odd terms wrap; leaving it out would make them saturate and
  // break agreement with the kernel.
  ownRowsThenColumns8x8<ownArithSat16, false, ownArithWrap16>(r);
  for (int v = 0; v < 8; ++v) {
    const uint8_t* p = ownRowPtr(pPred, predStep, v);
    uint8_t* d = ownRowPtr(pDst, dstStep, v);
    // Prediction and rounding are added at 64 times scale before the shift: p = 100 and r = -70
    // give 6362 >> 6 = 99. A sum saturated at 32767 still shifts to 511, which clips to 255.
    for (int u = 0; u < 8; ++u) d[u] = ownClampU8(ownSat16(64 * p[u] + 32 + r[8 * v + u]) >> 6);
  }
}

void ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar(const uint16_t* pPred, int32_t predStep, int32_t* pSrc,
                                                          uint16_t* pDst, int32_t dstStep, int32_t* pWork) {
  // Runs directly in pSrc, which is how the residual ends up there for the caller.
  ownRowsThenColumns8x8<ownArithWrap32, false>(pSrc);
  // The bound must already have been stored by ownFillInv8x8Work; one of its four equal copies is
  // enough here.
  const int32_t maxSample = pWork[kInv8x8WorkBound];
  for (int v = 0; v < 8; ++v) {
    const uint16_t* p = ownRowPtr(pPred, predStep, v);
    uint16_t* d = ownRowPtr(pDst, dstStep, v);
    for (int u = 0; u < 8; ++u) {
      // The sum is formed in 64 bits and then wrapped to 32 before the shift, giving the same
      // value as the kernel's 32-bit lane additions.
      int32_t t = ownWrap32(int64_t(pSrc[8 * v + u]) + 32 + 64 * p[u]) >> 6;
      t = t < 0 ? 0 : (t > maxSample ? maxSample : t);
      // This second limit matters only for depths above 15: with a bound of 65535, t = 40000
      // passes the first clip and is stored as 32767.
      d[u] = static_cast<uint16_t>(t > 32767 ? 32767 : t);
    }
  }
}
