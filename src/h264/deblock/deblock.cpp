// Exported 8-bit luma and 4:2:0 chroma deblocking entries (chroma
// one-channel and interleaved): pointer checks, then the kernel.
#include "h264/deblock/deblock.h"

#include "core/common.h"

namespace {

// Gives the H.264 deblocking kernels their exported form. The entries differ only in the kernel
// they name; this helper tests the pointers, runs that kernel in place on the caller's picture and
// returns the status.
QXV_INLINE qxvStatus run(ownDeblockKernel_8u* kernel, qxv8u* pSrcDst, qxv32s step, const qxv8u* pAlpha,
                         const qxv8u* pBeta, const qxv8u* pThresholds, const qxv8u* pBS) {
  // Tested before the kernel starts, so a failed call leaves the picture unchanged.
  if (!pSrcDst || !pAlpha || !pBeta || !pThresholds || !pBS) return qxvStatusMissingPointer;
  // The step and the array contents go through unchecked; keeping them in the ranges the kernels
  // expect is up to the caller.
  kernel(pSrcDst, step, pAlpha, pBeta, pThresholds, pBS);
  return qxvStatusOk;
}

}  // namespace

// When edge 0 has a non-zero strength, the four columns left of pSrcDst must be readable; pass
// zeros in pBS[0..3] at the picture's left border.
qxvStatus qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                        const qxv8u* pBeta, const qxv8u* pThresholds,
                                                        const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingLuma_VerEdge_H264_8u, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}

// Edge 0 strengths 4, 4, 3, 3 give the normal filter along the whole edge here, whereas the
// vertical luma entry filters its first eight rows strongly.
qxvStatus qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                        const qxv8u* pBeta, const qxv8u* pThresholds,
                                                        const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingLuma_HorEdge_H264_8u, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}

// Chroma column 4 matches luma column 8, the luma edge 2, whose strengths are entries 8..11. The
// luma strength array can therefore be passed as it is.
qxvStatus qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                          const qxv8u* pBeta, const qxv8u* pThresholds,
                                                          const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}

// pThresholds has its own chroma layout of 8 entries, so unlike pBS the luma array does not fit.
qxvStatus qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                          const qxv8u* pBeta, const qxv8u* pThresholds,
                                                          const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}

// Both components share one strength and threshold per line pair. The internal edge lies at byte
// 8, since a chroma column takes two bytes.
qxvStatus qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                          const qxv8u* pBeta, const qxv8u* pThresholds,
                                                          const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}

qxvStatus qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR(qxv8u* pSrcDst, qxv32s srcDstStep, const qxv8u* pAlpha,
                                                          const qxv8u* pBeta, const qxv8u* pThresholds,
                                                          const qxv8u* pBS) {
  return run(ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2, pSrcDst, srcDstStep, pAlpha, pBeta, pThresholds, pBS);
}
