// Exported 8-bit luma deblocking entries: pointer checks, then the kernel.
#include "core/common.h"
#include "h264/deblock/deblock.h"

qxvStatus qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                        const qxv8u* pBeta, const qxv8u* pThresholds,
                                                        const qxv8u* pBS) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBS) return qxvStatusMissingPointer;
  ownqxviFilterDeblockingLuma_VerEdge_H264_8u(pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
  return qxvStatusOk;
}

qxvStatus qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                        const qxv8u* pBeta, const qxv8u* pThresholds,
                                                        const qxv8u* pBS) {
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBS) return qxvStatusMissingPointer;
  ownqxviFilterDeblockingLuma_HorEdge_H264_8u(pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
  return qxvStatusOk;
}
