// Scalar twins of the sub-block SAD kernels, from the one model of
// metrics_model.h.
#include "metrics/metrics_model.h"
#include "metrics/sad_blocks.h"

// Plain counterparts of the four sub-block kernels, each handing its arguments to
// ownSADBlocksModel with the sub-block side, 8 or 4, as template argument. They share the function
// types of the SIMD kernels, so either set fits the same caller.
void ownqxviSAD16x16Blocks8x8_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           uint16_t* pSAD) {
  ownSADBlocksModel<8>(pSrc, srcStep, pRef, refStep, pSAD);
}

void ownqxviSAD16x16Blocks4x4_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                           uint16_t* pSAD) {
  ownSADBlocksModel<4>(pSrc, srcStep, pRef, refStep, pSAD);
}

// Only the pointer types differ from the 8-bit call. Both steps go on unrounded, so making them
// even is left to the model.
void ownqxviSAD16x16Blocks8x8_16u32u_scalar(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                            int32_t refStep, uint32_t* pSAD) {
  ownSADBlocksModel<8>(pSrc, srcStep, pRef, refStep, pSAD);
}

void ownqxviSAD16x16Blocks4x4_16u32u_scalar(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef,
                                            int32_t refStep, uint32_t* pSAD) {
  ownSADBlocksModel<4>(pSrc, srcStep, pRef, refStep, pSAD);
}
