// Scalar twins of the 8-bit Intra_8x8 predictors: the model.
#include <utility>

#include "h264/recon/intra8x8_pred_model.h"
#include "h264/recon/intra8x8_pred.h"

template <int Mode>
void ownqxviPredictIntra8x8_H264_8u_scalar(uint8_t* pBlock, ptrdiff_t step, int32_t avail) {
  // The references are gathered and filtered into a temporary before the block is written, so
  // predicting in place cannot disturb them.
  ownPredictIntra8x8Model<Mode>(pBlock, step, ownIntra8x8Refs(pBlock, step, avail, 128), 128);
}

namespace {
template <int... M>
constexpr ownIntraPred8x8Table_H264 twinTable(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra8x8_H264_8u_scalar<M>...};
}
}  // namespace

// The sequence 0..8 expands in order, so a table index is the mode number.
const ownIntraPred8x8Table_H264 IntraPredict8x8Table_H264_scalar = twinTable(std::make_integer_sequence<int, 9>{});
