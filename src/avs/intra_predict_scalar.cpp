// Scalar twins of the AVS 8x8 intra predictors and their mode tables.
#include "avs/intra_predict.h"
#include "avs/intra_predict_model.h"

// Each twin forwards its arguments unchanged to a model function and returns that function's 0 or
// 1. The model writes one sample at a time from references gathered beforehand. The vector
// predictors share its reference builders, filt and planeParams, so a change to those helpers
// alters both sets.
int32_t ownqxviPredictIntra8x8Vertical_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) { return ownavs::vertical(p, s, f); }
int32_t ownqxviPredictIntra8x8Horizontal_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) {
  return ownavs::horizontal(p, s, f);
}
int32_t ownqxviPredictIntra8x8DC_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) { return ownavs::dc(p, s, f); }
int32_t ownqxviPredictIntra8x8DownLeft_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) { return ownavs::downLeft(p, s, f); }
int32_t ownqxviPredictIntra8x8DownRight_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) {
  return ownavs::downRight(p, s, f);
}
// Here ownClampU8 limits each sample, where the vector predictor relies on its unsigned pack.
int32_t ownqxviPredictIntra8x8Plane_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) { return ownavs::plane(p, s, f); }
int32_t ownqxviPredictIntra8x8Fill128_AVS_scalar(uint8_t* p, int32_t s, uint32_t f) { return ownavs::fill128(p, s, f); }

// The order must match IntraPredictTableLuma_AVS, so that one slot selects the same mode in both
// tables.
ownPredictIntra8x8AVSKernel* const IntraPredictTableLuma_AVS_scalar[8] = {
    ownqxviPredictIntra8x8Vertical_AVS_scalar,  ownqxviPredictIntra8x8Horizontal_AVS_scalar,
    ownqxviPredictIntra8x8DC_AVS_scalar,        ownqxviPredictIntra8x8DownLeft_AVS_scalar,
    ownqxviPredictIntra8x8DownRight_AVS_scalar, ownqxviPredictIntra8x8Fill128_AVS_scalar,
    ownqxviPredictIntra8x8Fill128_AVS_scalar,   ownqxviPredictIntra8x8Fill128_AVS_scalar};
ownPredictIntra8x8AVSKernel* const IntraPredictTableChroma_AVS_scalar[4] = {
    ownqxviPredictIntra8x8DC_AVS_scalar, ownqxviPredictIntra8x8Horizontal_AVS_scalar,
    ownqxviPredictIntra8x8Vertical_AVS_scalar, ownqxviPredictIntra8x8Plane_AVS_scalar};
