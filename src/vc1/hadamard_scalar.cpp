// Scalar twins of the VC-1 8x8 Hadamard cost kernels.
#include "vc1/hadamard.h"
#include "vc1/hadamard_model.h"

void ownqxviHadamard8x8Sum_VC1_16s_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  ownVc1Hadamard8x8Model(pSrc, srcStep, pDst, pSum);
}

void ownqxviHadamard8x8Sum_VC1_8u16s_scalar(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  ownVc1Hadamard8x8Model(pSrc, srcStep, pDst, pSum);
}
