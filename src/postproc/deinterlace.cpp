// Field deinterlacer exports: checks in order, then the path.
#include "postproc/deinterlace.h"

#include "qxvmd.h"

// Guards three deinterlacing paths: each export tests its arguments and hands over to one path
// function that does the work. Null pointers are reported first, then bad dimensions, then bad
// parity values, so a call with several errors returns the status of the earliest test. The path
// functions return nothing, so a failure status can come from these tests alone, and no sample is
// written when one fails.
qxvStatus qxviDeinterlaceEdgeDetect_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                           qxvRegionSize size, qxv32s srcIsTop, qxv32s copyBorder) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  if (srcIsTop != 0 && srcIsTop != 1) return qxvStatusInvalidArgument;
  ownDeinterlaceEdgeDetectPath(pSrc, srcStep, pDst, dstStep, size.width, size.height, srcIsTop, copyBorder);
  return qxvStatusOk;
}

qxvStatus qxviDeinterlaceFilterTriangle_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                               qxvRegionSize size, qxv32u centreWeight, qxv32s band) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  // Three rows are the least that give one row a neighbour both above and below.
  if (size.height < 3) return qxvStatusBadDimensions;
  if (size.width < 1) return qxvStatusBadDimensions;
  ownDeinterlaceTrianglePath(pSrc, srcStep, pDst, dstStep, size.width, size.height, centreWeight, band);
  return qxvStatusOk;
}

qxvStatus qxviDeinterlaceMedianThreshold_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                                qxvRegionSize size, qxv32s threshold, qxv32u rebuiltParity,
                                                qxv32u copyBorder) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 2) return qxvStatusBadDimensions;
  // One unsigned compare covers both ends: a caller's -1 arrives as 4294967295 and is rejected.
  if (rebuiltParity > 1) return qxvStatusInvalidArgument;
  ownDeinterlaceMedianThresholdPath(pSrc, srcStep, pDst, dstStep, size.width, size.height, threshold, rebuiltParity,
                                    copyBorder);
  return qxvStatusOk;
}
