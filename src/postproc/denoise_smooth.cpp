// Edge-preserving smoothing denoise: the export.
#include "postproc/denoise_smooth.h"

// Validates the arguments in a fixed order, so the first failing test decides the status, then
// passes a copy of the region to ownSmoothRegion_8u, which relies on these checks.
qxvStatus qxviFilterDenoiseSmooth_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                                   qxvRegionSize frameSize, const qxvSampleRect* pRegion,
                                                   qxv32u threshold, qxv8u* pBuffer) {
  if (!pSrc || !pDst || !pBuffer || !pRegion) return qxvStatusMissingPointer;
  if (frameSize.height < 1 || frameSize.width < 1) return qxvStatusBadDimensions;
  const qxvSampleRect r = *pRegion;
  if (r.x < 0 || r.y < 0 || r.width < 1) return qxvStatusBadDimensions;
  // A region three rows high that also fits the frame implies H >= 3, so rows 1..H-2 and columns
  // 1..W-2 are never empty.
  if (r.height < 3 || frameSize.width < 3) return qxvStatusUnsupportedCase;
  if (int64_t{r.x} + r.width > frameSize.width || int64_t{r.y} + r.height > frameSize.height)
    return qxvStatusBadDimensions;
  if (srcStep < 1) return qxvStatusBadRowStep;
  return ownSmoothRegion_8u(pSrc, srcStep, pDst, dstStep, frameSize, r, threshold, pBuffer);
}
