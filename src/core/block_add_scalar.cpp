// Scalar twins of the residual-addition kernels and table, from the block
// model.
#include "core/block_add.h"
#include "core/block_model.h"

ownAddHPKernel* const AddHPTable_scalar[8] = OWN_HPEL_INSTANCES(ownAddHPModel);

void ownqxviAdd8x8_16s8u_scalar(const int16_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  ownAddInPlaceModel(pSrc, srcStep, pSrcDst, srcDstStep);
}

void ownqxviAddC8x8_16s8u_scalar(int16_t value, uint8_t* pSrcDst, int32_t srcDstStep) {
  ownAddCModel(value, pSrcDst, srcDstStep);
}
