// Exported 16-bit High deblocking entries: the record and its pointers are
// checked, the field-pair entries end early on alpha 0 or zero strengths,
// then the kernel runs with the record's step (in samples) and the largest
// sample of its bit depth.
#include "core/common.h"
#include "h264/deblock/deblock16.h"

namespace {

QXV_INLINE bool missing(const qxvDeblockParams16* p) {
  return !p || !p->pSrcDst || !p->pAlpha || !p->pBeta || !p->pThresholds || !p->pBS;
}

QXV_INLINE qxvStatus run(ownDeblockKernel_16u* kernel, const qxvDeblockParams16* p) {
  if (missing(p)) return qxvStatusMissingPointer;
  kernel(p->pSrcDst, p->srcDstStep, p->pAlpha, p->pBeta, p->pThresholds, p->pBS, ownDeblockMaxSample(p->bitDepth));
  return qxvStatusOk;
}

QXV_INLINE qxvStatus field(ownDeblockKernel_16u* kernel, const qxvDeblockParams16* p) {
  if (missing(p)) return qxvStatusMissingPointer;
  if (p->pAlpha[0] == 0 || (p->pBS[0] | p->pBS[1] | p->pBS[2] | p->pBS[3]) == 0) return qxvStatusOk;
  return run(kernel, p);
}

}  // namespace

qxvStatus qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingLumaVerEdge_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingLumaHorEdge_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return field(ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingChromaVerEdge_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingChromaHorEdge_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return field(ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingChroma422VerEdge_H264_16u, pParams);
}
qxvStatus qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  return run(ownqxviFilterDeblockingChroma422HorEdge_H264_16u, pParams);
}
// The 4:2:2 field-pair vertical case is not available; nothing is read, not
// even the argument.
qxvStatus qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16* pParams) {
  (void)pParams;
  return qxvStatusUnsupportedCase;
}
