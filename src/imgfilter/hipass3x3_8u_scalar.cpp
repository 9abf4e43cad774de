// Scalar twins of the 8-bit high-pass and sharpen centre rows, from the one
// model.
#include "imgfilter/filter3x3_model.h"
#include "imgfilter/hipass3x3_8u.h"
#include "imgfilter/hipass3x3_model.h"

using namespace ownimgf;

namespace {
using Hipass = HipassRow<uint8_t, uint8_t>;
using Sharpen = SharpenRow<uint8_t>;
}  // namespace

// Subtraction stops at 0 before the clamp, so a centre darker than its surroundings gives 0.
void ownqxviHipass3x3Row_8u_C1_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Hipass, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_C3_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Hipass, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_C4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Hipass, 4, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_AC4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Hipass, 4, true>(c, b, d, n);
}

// The alias above yields 8-bit results, so the 16-bit forms name their model directly.
void ownqxviHipass3x3Row_8u16s_C1_scalar(const uint8_t* c, const uint16_t* b, int16_t* d, int32_t n) {
  centreModel<HipassRow<uint8_t, int16_t>, 1, false>(c, b, d, n);
}
// The signed centre selects signed widening in the model. For c = -128 among neighbours of 127 the
// sum is 888, and -1152 - 888 = -2040.
void ownqxviHipass3x3Row_8s16s_C1_scalar(const int8_t* c, const int16_t* b, int16_t* d, int32_t n) {
  centreModel<HipassRow<int8_t, int16_t>, 1, false>(c, b, d, n);
}

// A flat area passes through unchanged: c = 10 gives t = 170 - 90 = 80, and (80 + 4) >> 3 = 10.
void ownqxviSharpen3x3Row_8u_C1_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Sharpen, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_8u_C3_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Sharpen, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_8u_C4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Sharpen, 4, false>(c, b, d, n);
}
// Elements 3, 7 and so on keep their old destination value; the colour elements match C4.
void ownqxviSharpen3x3Row_8u_AC4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  centreModel<Sharpen, 4, true>(c, b, d, n);
}
