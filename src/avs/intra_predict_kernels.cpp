// AVS 8x8 intra predictors and the mode tables. Vertical, horizontal and
// fill are row stores; DC, down-left, down-right and plane are the scalar
// model (their cost is in the reference filtering, eight outputs each).
#include <tmmintrin.h>

#include "avs/intra_predict.h"
#include "avs/intra_predict_model.h"
#include "core/simd.h"

namespace {

QXV_INLINE void storeRows(uint8_t* p, int32_t step, __m128i v) {
  for (int y = 0; y < 8; ++y) ownStore8(ownRowPtr(p, step, y), v);
}

}  // namespace

int32_t ownqxviPredictIntra8x8Vertical_AVS(uint8_t* p, int32_t step, uint32_t f) {
  if (f & ownavs::kTopOff) return 0;
  storeRows(p, step, ownLoad8(ownRowPtr(p, step, -1)));
  return 1;
}
int32_t ownqxviPredictIntra8x8Horizontal_AVS(uint8_t* p, int32_t step, uint32_t f) {
  if (f & ownavs::kLeftOff) return 0;
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = ownRowPtr(p, step, y);
    ownStore8(row, _mm_set1_epi8(static_cast<char>(row[-1])));
  }
  return 1;
}
int32_t ownqxviPredictIntra8x8DC_AVS(uint8_t* p, int32_t step, uint32_t f) { return ownavs::dc(p, step, f); }
int32_t ownqxviPredictIntra8x8DownLeft_AVS(uint8_t* p, int32_t step, uint32_t f) {
  return ownavs::downLeft(p, step, f);
}
int32_t ownqxviPredictIntra8x8DownRight_AVS(uint8_t* p, int32_t step, uint32_t f) {
  return ownavs::downRight(p, step, f);
}
int32_t ownqxviPredictIntra8x8Plane_AVS(uint8_t* p, int32_t step, uint32_t f) { return ownavs::plane(p, step, f); }
int32_t ownqxviPredictIntra8x8Fill128_AVS(uint8_t* p, int32_t step, uint32_t) {
  storeRows(p, step, _mm_set1_epi8(static_cast<char>(128)));
  return 1;
}

ownPredictIntra8x8AVSKernel* const IntraPredictTableLuma_AVS[8] = {
    ownqxviPredictIntra8x8Vertical_AVS,  ownqxviPredictIntra8x8Horizontal_AVS, ownqxviPredictIntra8x8DC_AVS,
    ownqxviPredictIntra8x8DownLeft_AVS,  ownqxviPredictIntra8x8DownRight_AVS,  ownqxviPredictIntra8x8Fill128_AVS,
    ownqxviPredictIntra8x8Fill128_AVS,   ownqxviPredictIntra8x8Fill128_AVS};
ownPredictIntra8x8AVSKernel* const IntraPredictTableChroma_AVS[4] = {
    ownqxviPredictIntra8x8DC_AVS, ownqxviPredictIntra8x8Horizontal_AVS, ownqxviPredictIntra8x8Vertical_AVS,
    ownqxviPredictIntra8x8Plane_AVS};
