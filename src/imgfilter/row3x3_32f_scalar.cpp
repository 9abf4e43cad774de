// Scalar twins of the 3x3 float row kernels, from row3x3_32f_model.h.
#include "imgfilter/row3x3_32f.h"
#include "imgfilter/row3x3_32f_model.h"

// Instantiates the scalar walk for the same masks and layouts as the vector kernels. C1 and C3 go
// element by element and pass the mask the element's position in the row; C4 and AC4 go pixel by
// pixel and pass its place in a pair. That lets the mask choose its order of additions from the
// position, so n affects rounding as well as length.
void ownqxviDiff3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownDiff3x3Row32f, 1, false>(b, d, n);
}
void ownqxviDiff3x3Row_32f_C3_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownDiff3x3Row32f, 3, false>(b, d, n);
}
void ownqxviDiff3x3Row_32f_C4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownDiff3x3Row32f, 4, false>(b, d, n);
}
// The channel loop stops after three elements, so the fourth element of d is neither read nor
// written here.
void ownqxviDiff3x3Row_32f_AC4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownDiff3x3Row32f, 4, true>(b, d, n);
}
void ownqxviSum3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSum3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSum3x3Row_32f_C3_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSum3x3Row32f, 3, false>(b, d, n);
}
// The pixel count is n / 4 rounded down, so an n that is not a multiple of 4 would leave its last
// elements unwritten.
void ownqxviSum3x3Row_32f_C4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSum3x3Row32f, 4, false>(b, d, n);
}
void ownqxviSum3x3Row_32f_AC4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSum3x3Row32f, 4, true>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSmooth3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_C3_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSmooth3x3Row32f, 3, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_C4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSmooth3x3Row32f, 4, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_AC4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownSmooth3x3Row32f, 4, true>(b, d, n);
}
// Takes the Smooth value, grouping included, and scales it last: L, M, R = 1, 2, 3 give 8, then
// 0.5.
void ownqxviGauss3x3Row_32f_C1_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownGauss3x3Row32f, 1, false>(b, d, n);
}
void ownqxviGauss3x3Row_32f_C3_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownGauss3x3Row32f, 3, false>(b, d, n);
}
void ownqxviGauss3x3Row_32f_C4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownGauss3x3Row32f, 4, false>(b, d, n);
}
void ownqxviGauss3x3Row_32f_AC4_scalar(const float* b, float* d, int32_t n) {
  ownRow3x3Scalar32f<ownGauss3x3Row32f, 4, true>(b, d, n);
}
