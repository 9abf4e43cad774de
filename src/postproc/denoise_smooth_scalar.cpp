// Scalar twins of the smoothing denoise's edge mask and plane pass.
#include "postproc/denoise_smooth.h"
#include "postproc/denoise_smooth_model.h"

// Forwards both passes to the shared model routines, one sample at a time, under the signatures of
// the vector kernels.
void ownqxviSmoothEdgeMask_8u_scalar(const uint8_t* image, uint8_t* flags, int32_t rows, int32_t cols, int32_t step,
                                     uint32_t threshold) {
  ownSmoothEdgeMaskModel(image, flags, rows, cols, step, threshold);
}

// Leaves inner at its default, so the model writes borders and inner samples alike.
void ownqxviSmoothPlane_8u_scalar(const uint8_t* pSrc, const uint8_t* pFlags, uint8_t* pDst, qxvRegionSize size,
                                  int32_t srcStep, int32_t dstStep, uint32_t borderFlags) {
  ownSmoothPlaneModel(pSrc, pFlags, pDst, size, srcStep, dstStep, borderFlags, SmoothReciprocalTable);
}
