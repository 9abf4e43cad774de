// Scalar twins of the MPEG-4 deringing kernels, from the one model.
#include "mpeg4/mpeg4_dering.h"
#include "mpeg4/mpeg4_dering_model.h"

// Each function forwards its arguments unchanged to the shared scalar model, so the results are
// the model's own; neither checks pointers, and the smoothing still reads one sample beyond each
// side of the block.
void ownqxviFilterDeringingThreshold_MPEG4_8u_scalar(const uint8_t* pY, int32_t ys, const uint8_t* pCb, int32_t cbs,
                                                     const uint8_t* pCr, int32_t crs, int32_t* pThr) {
  ownDeringThresholdModel(pY, ys, pCb, cbs, pCr, crs, pThr);
}
void ownqxviFilterDeringingSmooth8x8_MPEG4_8u_scalar(const uint8_t* pSrc, int32_t ss, uint8_t* pDst, int32_t ds,
                                                     int32_t maxDiff, int32_t threshold) {
  ownDeringSmoothModel(pSrc, ss, pDst, ds, maxDiff, threshold);
}
