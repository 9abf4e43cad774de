// 3x3 derivative passes with 16-bit output for 8u and 8s samples (column
// first, as the 3x3 box filter): column passes reduce three source rows to
// signed 16-bit column results, one-channel row passes combine three
// adjacent buffer elements.
//
// Column kernels, t, m, b = src[i], src[i + srcStep], src[i + 2*srcStep]
// (8s sign-extended), exact in 16 bits, 0 <= i < count:
//   Scharr       3t + 10m + 3b  (8u16s, 8s16s)
//   Gauss        t + 2m + b     (8s16s; for 8u the [1 2 1] column kernel of
//                               the box filter family, u16)
//   Deriv        b - t          (8s16s; the middle row is not read; for 8u
//                               ownqxviDeriv3x3Column_8u16s, deriv3x3_8u.h)
//   SecondDeriv  t - 2m + b     (8u16s, 8s16s)
// Each reads exactly count samples of the rows it uses (any alignment,
// signed byte step) and writes exactly count buffer elements.
//
// Row kernels (C1), l, c, r = rowBuffer[x], rowBuffer[x + 1], rowBuffer[x + 2],
// 0 <= x < count:
//   Deriv  r - l, Diff  l - r            with signed 16-bit saturation;
//   Scharr 3l + 10c + 3r, Smooth l + 2c + r, SecondDeriv l - 2c + r
//                                        modulo 2^16.
// Pairs: Gauss or Scharr column with Deriv, Diff or SecondDeriv rows, Deriv
// or SecondDeriv columns with Smooth, Scharr, Deriv or Diff rows lay the
// product of the two 1-D masks on the 3x3 neighbourhood.
// The row buffer starts on a 16-byte boundary; the row kernels read only the
// aligned 16-byte groups holding some of rowBuffer[0 .. count + 2). They
// write exactly dst[0 .. count) (any 2-byte alignment). A count of 0 or
// below touches nothing. 16 elements per step.
#pragma once

#include <cstdint>

using ownDerivPassColumnKernel_8u16s = void(const uint8_t* src, int16_t* rowBuffer, int32_t count, int32_t srcStep);
using ownDerivPassColumnKernel_8s16s = void(const int8_t* src, int16_t* rowBuffer, int32_t count, int32_t srcStep);
using ownDerivPassRowKernel_16s = void(const int16_t* rowBuffer, int16_t* dst, int32_t count);

ownDerivPassColumnKernel_8u16s ownqxviScharr3x3Column_8u16s, ownqxviScharr3x3Column_8u16s_scalar;
ownDerivPassColumnKernel_8s16s ownqxviScharr3x3Column_8s16s, ownqxviScharr3x3Column_8s16s_scalar;
ownDerivPassColumnKernel_8s16s ownqxviGauss3x3Column_8s16s, ownqxviGauss3x3Column_8s16s_scalar;
ownDerivPassColumnKernel_8s16s ownqxviDeriv3x3Column_8s16s, ownqxviDeriv3x3Column_8s16s_scalar;
ownDerivPassColumnKernel_8u16s ownqxviSecondDeriv3x3Column_8u16s, ownqxviSecondDeriv3x3Column_8u16s_scalar;
ownDerivPassColumnKernel_8s16s ownqxviSecondDeriv3x3Column_8s16s, ownqxviSecondDeriv3x3Column_8s16s_scalar;

ownDerivPassRowKernel_16s ownqxviDeriv3x3Row_16s_C1, ownqxviDeriv3x3Row_16s_C1_scalar;
ownDerivPassRowKernel_16s ownqxviDiff3x3Row_16s_C1, ownqxviDiff3x3Row_16s_C1_scalar;
ownDerivPassRowKernel_16s ownqxviScharr3x3Row_16s_C1, ownqxviScharr3x3Row_16s_C1_scalar;
ownDerivPassRowKernel_16s ownqxviSmooth3x3Row_16s_C1, ownqxviSmooth3x3Row_16s_C1_scalar;
ownDerivPassRowKernel_16s ownqxviSecondDeriv3x3Row_16s_C1, ownqxviSecondDeriv3x3Row_16s_C1_scalar;
