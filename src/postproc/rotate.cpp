// Rotating 4:2:2 to 4:2:0 conversion exports. Checks: -8 for a null pointer
// (arrays, their planes, the step arrays), -6 for a width or height below 2,
// +1 for a rotation code outside 0..3 (nothing written); then the even part
// is converted and +35 reports an odd width or height.
#include "postproc/rotate.h"

namespace {

qxvStatus sizeAndCode(qxvRegionSize roi, int32_t code) {
  if (roi.width < 2 || roi.height < 2) return qxvStatusBadDimensions;
  if (code < 0 || code > 3) return qxvStatusNothingDone;
  return qxvStatusOk;
}

qxvStatus trimmed(qxvRegionSize roi) {
  return ((roi.width | roi.height) & 1) ? qxvStatusOddSizeTrimmed : qxvStatusOk;
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(const qxv8u* pSrc, qxv32s srcStep, qxvRegionSize roi,
                                                           qxv8u* pDst[3], const qxv32s dstStep[3],
                                                           qxv32s rotation) {
  if (!pSrc || !pDst || !dstStep || !pDst[0] || !pDst[1] || !pDst[2]) return qxvStatusMissingPointer;
  if (const qxvStatus s = sizeAndCode(roi, rotation)) return s;
  ownqxviCbYCr422ToYCbCr420Rotate_C2P3(pSrc, srcStep, roi.width & ~1, roi.height & ~1, pDst, dstStep, rotation);
  return trimmed(roi);
}

QXVMD_API qxvStatus qxviCbYCr422ToYCbCr420_Rotate_8u_P3R(const qxv8u* const pSrc[3], const qxv32s srcStep[3],
                                                         qxvRegionSize roi, qxv8u* pDst[3], const qxv32s dstStep[3],
                                                         qxv32s rotation) {
  if (!pSrc || !srcStep || !pDst || !dstStep || !pDst[0] || !pDst[1] || !pDst[2] || !pSrc[0] || !pSrc[1] ||
      !pSrc[2])
    return qxvStatusMissingPointer;
  if (const qxvStatus s = sizeAndCode(roi, rotation)) return s;
  ownqxviCbYCr422ToYCbCr420Rotate_P3P3(pSrc, srcStep, roi.width & ~1, roi.height & ~1, pDst, dstStep, rotation);
  return trimmed(roi);
}

}  // extern "C"
