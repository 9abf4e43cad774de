// MPEG-4 deblocking exports: a null pointer -8, a quantiser outside 1..31
// -192, then the kernel.
#include "mpeg4/mpeg4_deblock.h"

#include "core/common.h"
#include "qxvmd.h"

namespace {

// Puts both edge directions behind one argument check: each export hands its own kernel to run,
// which calls it on the caller's samples in place. The step and both thresholds go through
// unexamined, so the caller answers for the step.
QXV_INLINE qxvStatus run(ownMpeg4DeblockKernel* kernel, qxv8u* p, qxv32s step, qxv32s qp, qxv32s thr1,
                         qxv32s thr2) {
  // The order decides the status: a null pointer with qp 0 reports the missing pointer.
  if (!p) return qxvStatusMissingPointer;
  if (qp < 1 || qp > 31) return qxvStatusBadQuantiser;
  kernel(p, step, qp, thr1, thr2);
  return qxvStatusOk;
}

}  // namespace

QXV_FLATTEN qxvStatus qxviFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s QP,
                                                                   qxv32s THR1, qxv32s THR2) {
  return run(ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u, pSrcDst, srcDstStep, QP, THR1, THR2);
}
QXV_FLATTEN qxvStatus qxviFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s QP,
                                                                   qxv32s THR1, qxv32s THR2) {
  return run(ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u, pSrcDst, srcDstStep, QP, THR1, THR2);
}
