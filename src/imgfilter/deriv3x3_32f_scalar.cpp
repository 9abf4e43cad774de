// Scalar twins of the 3x3 float derivative passes.
#include "imgfilter/deriv3x3_32f.h"
#include "imgfilter/deriv3x3_32f_model.h"

// Provides scalar counterparts of the float derivative kernels by handing a mask type to a shared
// column or row walk. The same three mask types serve both directions, so a change to a mask
// alters the column and the row result together.
void ownqxviDeriv3x3Column_32f_scalar(const float* s, float* b, int32_t n, int32_t step) {
  ownColumn3x3Scalar32f<ownDeriv3x3Row32f>(s, b, n, step);
}
// For T, M, B = 1, 2, 3 the result is (1 + 3) * 3 + 10 * 2 = 32.
void ownqxviScharr3x3Column_32f_scalar(const float* s, float* b, int32_t n, int32_t step) {
  ownColumn3x3Scalar32f<ownScharr3x3Row32f>(s, b, n, step);
}
void ownqxviSecondDeriv3x3Column_32f_scalar(const float* s, float* b, int32_t n, int32_t step) {
  ownColumn3x3Scalar32f<ownSecondDeriv3x3Row32f>(s, b, n, step);
}
void ownqxviDeriv3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownDeriv3x3Row32f, 1, false>(b, d, n);
}
void ownqxviScharr3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownScharr3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSecondDeriv3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSecondDeriv3x3Row32f, 1, false>(b, d, n);
}
