// Scalar twins of the High-depth residual kernels: the model's lossy path.
#include "h264/recon/high_residual.h"

// The coded-block functions run the shared templates with lossless fixed to false, so pCoeffs is
// overwritten as working storage, while the DC-only one expects a value already dequantised.
void ownqxviReconResidual4x4High_32s16u_scalar(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs,
                                               const int32_t* pDC, const int16_t* pLevelScale, int32_t q6,
                                               int32_t maxSample) {
  ownResidual4x4High(pSrcDst, step, pCoeffs, pDC, ownHighScale{pLevelScale, q6, false}, maxSample);
}

void ownqxviReconResidual8x8High_32s16u_scalar(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs,
                                               const int16_t* pLevelScale, int32_t q6, int32_t maxSample) {
  // No separate DC is taken here, so pCoeffs[0] is dequantised with the other 63 values.
  ownResidual8x8High(pSrcDst, step, pCoeffs, ownHighScale{pLevelScale, q6, false}, maxSample);
}

void ownqxviReconResidual4x4High_16s8u_scalar(uint8_t* pSrcDst, ptrdiff_t step, int16_t* pCoeffs, const int16_t* pDC,
                                              const int16_t* pLevelScale, int32_t q6) {
  ownResidual4x4High(pSrcDst, step, pCoeffs, pDC, ownHighScale{pLevelScale, q6, false}, 255);
}

void ownqxviReconAddDC4x4High_16u_scalar(uint16_t* pSrcDst, ptrdiff_t step, int32_t dc, int32_t maxSample) {
  // A dc of 100 adds (100 + 32) >> 6 = 2 to all 16 samples; -32 to 31 rounds to 0.
  ownAddConstHigh<4>(pSrcDst, step, ownDCOnlyHigh(dc), maxSample);
}
