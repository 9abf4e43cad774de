// H.264 8x8 forward and inverse transforms and the 4x4 prediction transform:
// exported entries.
#include "h264/entropy/transform8x8.h"

#include "core/common.h"
#include "h264/entropy/transform_arith.h"
#include "qxvmd.h"

qxvStatus qxviTransformFwdLuma8x8_H264_16s32s_C1(const qxv16s* pSrc, qxv32s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // The row pass writes here with aligned stores, so the 16-byte alignment is required.
  alignas(16) int32_t work[64];
  ownqxviTransformFwdLuma8x8_H264_16s32s(pSrc, pDst, work);
  return qxvStatusOk;
}

// The two pointers may be equal, because the kernel loads all eight rows before it stores the
// first.
qxvStatus qxviTransformFwdLuma8x8_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformFwdLuma8x8_H264_16s(pSrc, pDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformLuma8x8Fwd_H264_16s_C1I(qxv16s* pSrcDst) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  ownqxviTransformLuma8x8Fwd_H264_16s_I(pSrcDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(const qxv8u* pPred, qxv32s predStep, const qxv16s* pSrc,
                                                         qxv8u* pDst, qxv32s dstStep) {
  if (!pPred || !pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformLuma8x8InvAddPred_H264_16s8u(pPred, predStep, pSrc, pDst, dstStep);
  return qxvStatusOk;
}

// The coefficient block is overwritten with the residual, so a caller that still needs the
// coefficients must keep a copy. An out-of-range bitDepth is not rejected but brought into 1..30,
// and output samples never exceed 32767 whatever the depth.
qxvStatus qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(const qxv16u* pPred, qxv32s predStep, qxv32s* pSrc,
                                                          qxv16u* pDst, qxv32s dstStep, qxv32s bitDepth) {
  if (!pPred || !pSrc || !pDst) return qxvStatusMissingPointer;
  alignas(16) int32_t work[kInv8x8WorkSize];
  // Must run before the kernel, which reads its clipping bound from the last four entries of this
  // array; for a bitDepth of 10 they hold 1023.
  ownFillInv8x8Work(work, bitDepth);
  ownqxviTransformInvAddPredLuma8x8_H264_32s16u(pPred, predStep, pSrc, pDst, dstStep, work);
  return qxvStatusOk;
}

qxvStatus qxviTransformPrediction_H264_8u16s_C1(const qxv8u* pSrc, qxv32s srcStep, qxv16s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  int32_t b[16];
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u) b[4 * v + u] = ownRowPtr(pSrc, srcStep, v)[u];
  ownFwd4x4<ownArithWrap32>(b);  // exact: |values| <= 36 * 255
  // The cast loses nothing: the largest gain of one pass is 2 + 1 + 1 + 2 = 6, so two passes over
  // samples up to 255 reach at most 9180.
  for (int i = 0; i < 16; ++i) pDst[i] = static_cast<int16_t>(b[i]);
  return qxvStatusOk;
}
