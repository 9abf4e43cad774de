// Reduced RGB conversion export. Checks in order: -8 null pointer, -6 width
// or height below the factor argument (before the factor is validated), -23
// factor not 2, 4, 8, -22 mode not 1, 2, -5 rotation outside 0..3; the
// format argument is not tested. +35 after converting a region of odd width
// or height.
#include "postproc/resize_cc_rotate.h"

extern "C" {

QXVMD_API qxvStatus qxviResizeCCRotate_8u_C2R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize roi, qxv16u* pDst,
                                              qxv32s dstStep, qxv32s zoomFactor, qxv32s interpolation,
                                              qxv32s colorConversion, qxv32s rotation) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (roi.width < zoomFactor || roi.height < zoomFactor) return qxvStatusBadDimensions;
  if (zoomFactor != 2 && zoomFactor != 4 && zoomFactor != 8) return qxvStatusBadDecimation;
  if (interpolation != 1 && interpolation != 2) return qxvStatusBadScalingMode;
  if (rotation < 0 || rotation > 3) return qxvStatusInvalidArgument;
  ResizeCCRotateTable[ownResizeCCRotateSlot(zoomFactor)](pSrc, srcStep, roi.width / zoomFactor,
                                                         roi.height / zoomFactor, pDst, dstStep / 2, interpolation,
                                                         colorConversion != 0, rotation);
  return ((roi.width | roi.height) & 1) ? qxvStatusOddSizeTrimmed : qxvStatusOk;
}

}  // extern "C"
