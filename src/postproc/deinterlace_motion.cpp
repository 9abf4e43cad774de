// Motion-adaptive weave export: checks in order, then the path.
#include "postproc/deinterlace_motion.h"

#include "qxvmd.h"

// Checks the arguments and then runs the weave, so a failed check leaves pDst untouched. The array
// pointer is tested before its four entries are read through it. Steps, threshold, fieldOrder and
// the two flags pass on unchecked.
qxvStatus qxviDeinterlaceMotionAdaptive_8u_C1(const qxv8u* const pSrc[4], qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                              qxvRegionSize size, qxv32s threshold, qxv32s fieldOrder,
                                              qxv32s keptParity, qxv32s copyKept, qxv32u repairStill) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2] || !pSrc[3]) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  // The path uses keptParity as a row offset, so only 0 and 1 make sense.
  if (keptParity != 0 && keptParity != 1) return qxvStatusInvalidArgument;
  ownDeinterlaceMotionAdaptivePath(pSrc, srcStep, pDst, dstStep, size.width, size.height, threshold, fieldOrder,
                                   keptParity, copyKept, repairStill);
  return qxvStatusOk;
}
