// Scalar twins of the 16s high-pass and sharpen centre rows, from the one
// model.
#include "imgfilter/filter3x3_model.h"
#include "imgfilter/hipass3x3_16s.h"
#include "imgfilter/hipass3x3_model.h"

using namespace ownimgf;

namespace {
using Hipass = HipassRow<int16_t, int16_t>;
using Sharpen = SharpenRow<int16_t>;
}  // namespace

// In a flat area the nine weighted centres equal the box sum, so the result is 0. The model works
// in uint32_t, where wrapping is defined, and converts to signed only for the saturation.
void ownqxviHipass3x3Row_32s16s_C1_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Hipass, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32s16s_C3_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Hipass, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32s16s_C4_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Hipass, 4, false>(c, b, d, n);
}
// Differs from C4 only in the flag that keeps every fourth element.
void ownqxviHipass3x3Row_32s16s_AC4_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Hipass, 4, true>(c, b, d, n);
}

// Rounding is half to even, as in the vector form: an unbiased difference of 20 has bit 3 clear,
// so (20 + 3) >> 3 = 2.
void ownqxviSharpen3x3Row_32s16s_C1_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Sharpen, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_C3_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Sharpen, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_C4_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Sharpen, 4, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_AC4_scalar(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  centreModel<Sharpen, 4, true>(c, b, d, n);
}
