// Exported 8-bit field-pair (MBAFF) and 4:2:2 chroma deblocking entries.
#include "core/common.h"
#include "h264/deblock/field_deblock.h"

namespace {

// Field-pair entries: pointers, then alpha 0 or four zero bS entries end
// the call before any sample is read.
QXV_INLINE qxvStatus field(ownDeblockFieldKernel_8u* kernel, qxv8u* pSrcDst, qxv32s step, qxv32u alpha,
                           qxv32u beta, const qxv8u* pThresholds, const qxv8u* pBS) {
  if (!pSrcDst || !pThresholds || !pBS) return qxvStatusMissingPointer;
  // With alpha 0 the test |p0 - q0| < alpha can pass for no row, so leaving early changes no
  // sample. beta has no such shortcut.
  if (alpha == 0 || (pBS[0] | pBS[1] | pBS[2] | pBS[3]) == 0) return qxvStatusOk;
  kernel(pSrcDst, step, alpha, beta, pThresholds, pBS);
  return qxvStatusOk;
}

// Both 4:2:2 entries share these checks. p is tested before its members because || stops at the
// first true operand.
QXV_INLINE qxvStatus chroma422(ownDeblockKernel_8u* kernel, const qxvDeblockParams* p) {
  if (!p || !p->pSrcDst || !p->pAlpha || !p->pBeta || !p->pThresholds || !p->pBS) return qxvStatusMissingPointer;
  // Zero strengths are left to the kernels: the vertical one returns when entries 0..3 and 8..11
  // are all 0, the horizontal one skips a pair of edges whose eight entries are 0.
  kernel(p->pSrcDst, p->srcDstStep, p->pAlpha, p->pBeta, p->pThresholds, p->pBS);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32u alpha,
                                                              qxv32u beta, const qxv8u* pThresholds,
                                                              const qxv8u* pBS) {
  // Each bS entry covers two rows, so pBS[3] decides rows 6 and 7.
  return field(ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u, pSrcDst, srcDstStep, alpha, beta, pThresholds,
               pBS);
}

qxvStatus qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32u alpha,
                                                                qxv32u beta, const qxv8u* pThresholds,
                                                                const qxv8u* pBS) {
  return field(ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u, pSrcDst, srcDstStep, alpha, beta, pThresholds,
               pBS);
}

// The kernel takes pAlpha[0] and pBeta[0] for row 0 and entry 1 for rows 4, 8 and 12.
qxvStatus qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR(const qxvDeblockParams* pParams) {
  return chroma422(ownqxviFilterDeblockingChroma422HorEdge_H264_8u, pParams);
}

// Strengths and thresholds are spaced differently: row 9 of edge 1 uses pBS[8 + 2] but
// pThresholds[4 + 2].
qxvStatus qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR(const qxvDeblockParams* pParams) {
  return chroma422(ownqxviFilterDeblockingChroma422VerEdge_H264_8u, pParams);
}

// The 4:2:2 field-pair vertical case is not available; nothing is read, not
// even the argument.
qxvStatus qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_8u_C1IR(const qxvDeblockParams* pParams) {
  (void)pParams;
  // A null pParams gets this status too, not qxvStatusMissingPointer.
  return qxvStatusUnsupportedCase;
}
