// Scalar twins of the 3x3 derivative passes with 16-bit output, from the
// one model.
#include "imgfilter/deriv3x3_8u16s.h"
#include "imgfilter/deriv3x3_8u16s_model.h"
#include "imgfilter/deriv3x3_model.h"
#include "imgfilter/filter3x3_model.h"

using namespace ownimgf;

namespace {
using Scharr = WeightedColumn16<3, 10, 3>;
using Gauss = WeightedColumn16<1, 2, 1>;
using Second = WeightedColumn16<1, -2, 1>;
}  // namespace

// Provides scalar counterparts of the 16-bit-output derivative kernels, passing per-element rules
// to columnModel and rowModel. The column functions write the signed 16-bit buffer that the
// one-channel row functions read. Weights are spelled out for all three taps here, whereas the
// vector code shares one weight between the outer taps, so the first and third must stay equal for
// the two to agree.
void ownqxviScharr3x3Column_8u16s_scalar(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<Scharr>(s, b, n, step);
}
void ownqxviScharr3x3Column_8s16s_scalar(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<Scharr>(s, b, n, step);
}
void ownqxviGauss3x3Column_8s16s_scalar(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<Gauss>(s, b, n, step);
}
// Uses the plain bottom-minus-top rule, not a weighted one with a zero middle weight, so the
// middle row does not enter the result.
void ownqxviDeriv3x3Column_8s16s_scalar(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<DerivColumn<int8_t>>(s, b, n, step);
}
void ownqxviSecondDeriv3x3Column_8u16s_scalar(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<Second>(s, b, n, step);
}
void ownqxviSecondDeriv3x3Column_8s16s_scalar(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnModel<Second>(s, b, n, step);
}

// True means right minus left, saturated; the Diff function below passes false for the opposite
// order.
void ownqxviDeriv3x3Row_16s_C1_scalar(const int16_t* b, int16_t* d, int32_t n) {
  rowModel<DifferenceRow16<true>, 1, false>(b, d, n);
}
void ownqxviDiff3x3Row_16s_C1_scalar(const int16_t* b, int16_t* d, int32_t n) {
  rowModel<DifferenceRow16<false>, 1, false>(b, d, n);
}
void ownqxviScharr3x3Row_16s_C1_scalar(const int16_t* b, int16_t* d, int32_t n) {
  rowModel<WeightedRow16<3, 10, 3>, 1, false>(b, d, n);
}
void ownqxviSmooth3x3Row_16s_C1_scalar(const int16_t* b, int16_t* d, int32_t n) {
  rowModel<WeightedRow16<1, 2, 1>, 1, false>(b, d, n);
}
// Taps 10, 20, 40 give 10 - 40 + 40 = 10, and equally spaced taps give 0.
void ownqxviSecondDeriv3x3Row_16s_C1_scalar(const int16_t* b, int16_t* d, int32_t n) {
  rowModel<WeightedRow16<1, -2, 1>, 1, false>(b, d, n);
}
