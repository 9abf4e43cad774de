// Scalar twin of the High-depth plane predictor: the model.
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/intra_pred_model.h"

void ownqxviPredictIntra16x16PlaneHigh_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample) {
  ownPredictIntra16x16Model<3>(pBlock, step, false, false, maxSample);
}
