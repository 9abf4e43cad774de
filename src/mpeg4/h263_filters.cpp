// H.263 edge filter exports: a null pointer -8, the 8x8 deblocking
// functions' quantiser outside 1..31 -192, then the kernel.
#include "mpeg4/h263_filters.h"

#include "qxvmd.h"

namespace {

QXV_INLINE qxvStatus edge(ownH263EdgeKernel* kernel, qxv8u* p, qxv32s step) {
  if (!p) return qxvStatusMissingPointer;
  kernel(p, step);
  return qxvStatusOk;
}

QXV_INLINE qxvStatus deblock(ownH263DeblockKernel* kernel, qxv8u* p, qxv32s step, qxv32s qp) {
  if (!p) return qxvStatusMissingPointer;
  // The range check has to come before the lookup, as DeblockStrength_H263 has 32 entries and its
  // entry 0 is not a usable strength.
  if (qp < 1 || qp > 31) return qxvStatusBadQuantiser;
  // For example, QP 10 gives strength 5 and QP 31 gives 12.
  kernel(p, step, DeblockStrength_H263[qp]);
  return qxvStatusOk;
}

}  // namespace

QXV_FLATTEN qxvStatus qxviFilterBlockBoundaryHorEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep) {
  return edge(ownqxviFilterBlockBoundaryHorEdge_H263_8u, pSrcDst, srcDstStep);
}
QXV_FLATTEN qxvStatus qxviFilterBlockBoundaryVerEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep) {
  return edge(ownqxviFilterBlockBoundaryVerEdge_H263_8u, pSrcDst, srcDstStep);
}
// No quantiser is taken: the correction across the edge is applied at full size, where the 8x8
// functions ramp it down.
QXV_FLATTEN qxvStatus qxviFilterDeblocking16x16HorEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep) {
  return edge(ownqxviFilterDeblocking16x16HorEdge_H263_8u, pSrcDst, srcDstStep);
}
QXV_FLATTEN qxvStatus qxviFilterDeblocking16x16VerEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep) {
  return edge(ownqxviFilterDeblocking16x16VerEdge_H263_8u, pSrcDst, srcDstStep);
}
// Corrections up to the strength are applied whole, larger ones shrink, and from twice the
// strength they are zero. With QP 10, strength 5, a correction of 5 stays 5, 8 becomes 2 and 10
// becomes 0.
QXV_FLATTEN qxvStatus qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s QP) {
  return deblock(ownqxviFilterDeblocking8x8HorEdge_H263_8u, pSrcDst, srcDstStep, QP);
}
QXV_FLATTEN qxvStatus qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s QP) {
  return deblock(ownqxviFilterDeblocking8x8VerEdge_H263_8u, pSrcDst, srcDstStep, QP);
}
