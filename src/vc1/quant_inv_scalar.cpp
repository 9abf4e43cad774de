// Scalar twins of the VC-1 inverse quantisation kernels.
#include "vc1/quant_inv.h"
#include "vc1/quant_inv_model.h"

// Instantiates the scalar inverse quantisation model under the kernel signature, as two 8x8 intra
// functions and two inter tables. The tables use the same slots as the SIMD ones, so a slot
// computed from a block size selects equivalent code in either set.
void ownqxviQuantInvIntraNonuniform_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                               int32_t doubleQuant, qxvRegionSize* pDstSizeNZ) {
  ownQuantInvModel<8, 8, true, true>(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}
void ownqxviQuantInvIntraUniform_VC1_scalar(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                            int32_t doubleQuant, qxvRegionSize* pDstSizeNZ) {
  ownQuantInvModel<8, 8, false, true>(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}

// The smallest size, 4x4, already lands on slot 3, which explains the leading nulls. Here 8x4
// precedes 4x8, the reverse of the forward tables.
ownQuantInvKernel* const QuantInvInterNonuniformTable_VC1_scalar[kQuantInvInterSlots] = {
    nullptr,
    nullptr,
    nullptr,
    ownQuantInvModel<4, 4, true, false>,
    ownQuantInvModel<8, 4, true, false>,
    ownQuantInvModel<4, 8, true, false>,
    ownQuantInvModel<8, 8, true, false>,
};
ownQuantInvKernel* const QuantInvInterUniformTable_VC1_scalar[kQuantInvInterSlots] = {
    nullptr,
    nullptr,
    nullptr,
    ownQuantInvModel<4, 4, false, false>,
    ownQuantInvModel<8, 4, false, false>,
    ownQuantInvModel<4, 8, false, false>,
    ownQuantInvModel<8, 8, false, false>,
};
