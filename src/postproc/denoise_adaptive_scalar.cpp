// Scalar twin of the fast adaptive kernel: the model at radius (1, 1).
#include "postproc/denoise_adaptive.h"
#include "postproc/denoise_adaptive_model.h"

void ownqxviFilterDenoiseAdaptiveFast_8u_scalar(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                                int32_t dstStep, const ownAdaptiveArea& area) {
  ownDenoiseAdaptiveModel<1, 1>(pSrc, srcStep, pDst, dstStep, area);
}
