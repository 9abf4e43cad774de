// Scalar twins of the AVS dequantise-transform-add kernels.
#include "avs/dequant_transform.h"
#include "avs/dequant_transform_model.h"

// Plain C++ counterparts of the SSSE3 kernels, with the same signatures. Each one forwards to its
// model in dequant_transform_model.h, so a change to the arithmetic belongs there and must be
// matched in the vector kernels.
void ownqxviDequantTransformAddDC_AVS_scalar(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                             uint32_t shift) {
  ownAvsDequantAddDCModel(pDst, dstStep, pCoef, scale, shift);
}
void ownqxviDequantTransformAddSparse_AVS_scalar(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef,
                                                 uint32_t scale, uint32_t shift) {
  ownAvsDequantAddSparseModel(pDst, dstStep, pCoef, scale, shift);
}
void ownqxviDequantTransformAddFull_AVS_scalar(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                               uint32_t shift) {
  ownAvsDequantAddFullModel(pDst, dstStep, pCoef, scale, shift);
}

// Same slot order as DequantTransformAddTable_AVS, so ownAvsDequantSlot indexes either table.
ownDequantTransformAddAVSKernel* const DequantTransformAddTable_AVS_scalar[3] = {
    ownqxviDequantTransformAddDC_AVS_scalar, ownqxviDequantTransformAddSparse_AVS_scalar,
    ownqxviDequantTransformAddFull_AVS_scalar};
