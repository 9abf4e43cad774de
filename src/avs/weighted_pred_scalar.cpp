// Scalar twins of the AVS weighted prediction kernels, from the one model.
#include "avs/weighted_pred.h"
#include "avs/weighted_pred_model.h"

template <int W>
void ownqxviWeightPrediction_AVS_scalar(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        int32_t height, int32_t scale, int32_t offset) {
  ownavs::weightPredictionModel<W>(src, srcStep, dst, dstStep, height, scale, offset);
}

constexpr std::array<ownWeightPredictionKernel*, 3> WeightPredictionTable_AVS_scalar = {
    &ownqxviWeightPrediction_AVS_scalar<4>, &ownqxviWeightPrediction_AVS_scalar<8>,
    &ownqxviWeightPrediction_AVS_scalar<16>};
