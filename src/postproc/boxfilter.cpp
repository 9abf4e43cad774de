// Internal entry of the box lowpass filters.
#include "postproc/boxfilter.h"

qxvStatus ownqxviFilterLowpass(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, qxvRegionSize roi,
                               int32_t maskCode) {
  // The order of the checks decides which error is reported when several apply; an unknown mask
  // comes last. The trailing 0, 1 passed to the drivers mean 8u samples, one channel.
  if (!src || !dst) return qxvStatusMissingPointer;
  if (roi.width < 1 || roi.height < 1) return qxvStatusBadDimensions;
  if (srcStep < 1 || dstStep < 1) return qxvStatusBadRowStep;
  if (maskCode == 33) return ownqxviFilterLowpass3x3(src, srcStep, dst, dstStep, roi, 0, 1);
  if (maskCode == 55) return ownqxviFilterLowpass5x5(src, srcStep, dst, dstStep, roi, 0, 1);
  return qxvStatusBadMaskSize;
}
