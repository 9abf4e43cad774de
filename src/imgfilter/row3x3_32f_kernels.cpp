// SSSE3 row kernels of the 3x3 float filters in four layouts.
#include "imgfilter/row3x3_32f.h"
#include "imgfilter/row3x3_32f_simd.h"

// Instantiates one vector row walk per mask and channel layout. The walk tests the alignment of d
// once, then combines taps that lie 0, N and 2N elements past each output, N being the channel
// count. The mask type fixes the order of the additions, which is part of the result because float
// addition is not associative.
void ownqxviDiff3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownDiff3x3Row32f, 1, false>(b, d, n);
}
void ownqxviDiff3x3Row_32f_C3(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownDiff3x3Row32f, 3, false>(b, d, n);
}
void ownqxviDiff3x3Row_32f_C4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownDiff3x3Row32f, 4, false>(b, d, n);
}
void ownqxviDiff3x3Row_32f_AC4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownDiff3x3Row32f, 4, true>(b, d, n);
}
void ownqxviSum3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSum3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSum3x3Row_32f_C3(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSum3x3Row32f, 3, false>(b, d, n);
}
// The grouping depends on the pixel's place in its pair. With L, M, R = 1e8, -1e8, 1 a first pixel
// gives (M + R) + L = 0, a second one (L + M) + R = 1.
void ownqxviSum3x3Row_32f_C4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSum3x3Row32f, 4, false>(b, d, n);
}
void ownqxviSum3x3Row_32f_AC4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSum3x3Row32f, 4, true>(b, d, n);
}
// Groups as ((M + M) + L) + R in the vector part but (L + R) + (M + M) in the tail.
void ownqxviSmooth3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSmooth3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_C3(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSmooth3x3Row32f, 3, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_C4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSmooth3x3Row32f, 4, false>(b, d, n);
}
void ownqxviSmooth3x3Row_32f_AC4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSmooth3x3Row32f, 4, true>(b, d, n);
}
void ownqxviGauss3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownGauss3x3Row32f, 1, false>(b, d, n);
}
void ownqxviGauss3x3Row_32f_C3(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownGauss3x3Row32f, 3, false>(b, d, n);
}
void ownqxviGauss3x3Row_32f_C4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownGauss3x3Row32f, 4, false>(b, d, n);
}
// The fourth lane is computed too, then replaced by the value loaded from d before the store.
void ownqxviGauss3x3Row_32f_AC4(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownGauss3x3Row32f, 4, true>(b, d, n);
}
