// Scalar twins of the average kernels and tables, from the block model.
#include "core/block_average.h"
#include "core/block_model.h"

// The macro appends Pos and R after the size, so slot 5 is the model instance <16, 16, 2, 1>: half
// a sample down, rounded down. Slots 0 and 1 are the same instance.
ownAverageKernel* const InterpolateAverageTable_16x16_scalar[8] =
    OWN_HPEL_INSTANCES(ownInterpolateAverageModel, 16, 16);
ownAverageKernel* const InterpolateAverageTable_16x8_scalar[8] = OWN_HPEL_INSTANCES(ownInterpolateAverageModel, 16, 8);
ownAverageKernel* const InterpolateAverageTable_8x4_scalar[8] = OWN_HPEL_INSTANCES(ownInterpolateAverageModel, 8, 4);
ownAverageKernel* const InterpolateAverageTable_8x8_scalar[8] = OWN_HPEL_INSTANCES(ownInterpolateAverageModel, 8, 8);

// Takes the same parameters as the SSSE3 kernel, so either can be called through an
// ownAverage3Kernel pointer; the block size exists only as template arguments.
void ownqxviAverage8x8_8u_C1R_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                     uint8_t* pDst, int32_t dstStep) {
  ownAverage3Model<8, 8>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviAverage16x16_8u_C1R_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                       uint8_t* pDst, int32_t dstStep) {
  ownAverage3Model<16, 16>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}
