// Scalar twins of the High-depth predictors: the model.
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/intra8x8_pred_model.h"
#include "h264/recon/intra_pred_model.h"

#include <utility>

// Instantiates the intra predictors in plain scalar form for 16-bit samples and gathers them into
// constant tables of function pointers. Each wrapper only fixes the template arguments and adapts
// its parameters to a shared model template, which does the prediction in place at pBlock. Table
// position follows the template mode number, so the order of the entries is part of the contract.
// This plane variant takes no availability argument and reports both edges as present, so its
// caller must have established the neighbours beforehand.
void ownqxviPredictIntra16x16PlaneHigh_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample) {
  ownPredictIntra16x16Model<3>(pBlock, step, false, false, maxSample);
}

template <int Mode>
int ownqxviPredictIntra4x4High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  return ownPredictIntra4x4Model<Mode>(pBlock, step, avail, maxSample);
}

const ownHighIntraPred4x4Table HighIntraPredict4x4Table_scalar = {
    ownqxviPredictIntra4x4High_16u_scalar<0>, ownqxviPredictIntra4x4High_16u_scalar<1>,
    ownqxviPredictIntra4x4High_16u_scalar<2>, ownqxviPredictIntra4x4High_16u_scalar<3>,
    ownqxviPredictIntra4x4High_16u_scalar<4>, ownqxviPredictIntra4x4High_16u_scalar<5>,
    ownqxviPredictIntra4x4High_16u_scalar<6>, ownqxviPredictIntra4x4High_16u_scalar<7>,
    ownqxviPredictIntra4x4High_16u_scalar<8>};

template <int Mode>
void ownqxviPredictIntra8x8High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t def) {
  // Unlike the 4x4 and 16x16 wrappers, this one receives the default sample, not the largest one.
  // It goes both to the gathering of the reference samples and to the model.
  ownPredictIntra8x8Model<Mode>(pBlock, step, ownIntra8x8Refs(pBlock, step, avail, def), def);
}

namespace {
template <int... M>
constexpr ownHighIntraPred8x8Table scalarTable8x8(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra8x8High_16u_scalar<M>...};
}
}  // namespace

const ownHighIntraPred8x8Table HighIntraPredict8x8Table_scalar = scalarTable8x8(std::make_integer_sequence<int, 9>{});

template <int Mode>
void ownqxviPredictIntra16x16High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  // The model takes flags for missing edges while avail holds bits for present ones, hence the
  // negations.
  ownPredictIntra16x16Model<Mode>(pBlock, step, !(avail & kH264AvailUpper), !(avail & kH264AvailLeft), maxSample);
}

template <int Mode, int H>
void ownqxviPredictIntraChromaHigh_16u_scalar(uint16_t* pBlock, ptrdiff_t step, ownChromaAvail a, int32_t maxSample) {
  ownPredictIntraChromaModel<Mode, H>(pBlock, step, a, maxSample);
}

namespace {
template <int... M>
constexpr ownHighIntraPred16x16Table scalarTable16x16(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra16x16High_16u_scalar<M>...};
}
template <int... M>
constexpr ownHighIntraPredChromaTable scalarTableChroma(std::integer_sequence<int, M...>) {
  // M packs mode and height: M % 4 is the mode, and M / 4 picks height 8 or 16. For example, M = 5
  // gives mode 1 with height 16.
  return {ownqxviPredictIntraChromaHigh_16u_scalar<M % 4, 8 * (M / 4 + 1)>...};
}
}  // namespace

const ownHighIntraPred16x16Table HighIntraPredict16x16Table_scalar =
    scalarTable16x16(std::make_integer_sequence<int, 4>{});
const ownHighIntraPredChromaTable HighIntraPredictChromaTable_scalar =
    scalarTableChroma(std::make_integer_sequence<int, 8>{});
