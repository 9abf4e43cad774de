// 3x3 derivative passes on single-precision samples that are neither box
// nor Gauss passes: column kernels Deriv (-1 0 1 top to bottom), Scharr
// (3 10 3) and SecondDeriv (1 -2 1), and their one-channel row kernels.
//
// Column kernels (pSrc, pRowBuffer, count, srcStep): pSrc, at any byte
// address with any byte step, is the top-left sample of the neighbourhood;
// element i takes T = pSrc[i], M and B one and two steps below (the Deriv
// kernel does not read M) and only elements i < count of each row are read.
// The row buffer (16-byte aligned) receives count results and +0.0 up to the
// next multiple of four. The kernels are channel-agnostic (count is
// (width + 2) x channels); 0 or below writes nothing.
// Row kernels (pRowBuffer, pDst, count), one channel: element i takes L, M,
// R = rowBuffer[i], [i + 1], [i + 2], read in whole aligned groups up to the
// group holding element count + 1; pDst at any 4-byte aligned address,
// exactly elements 0 .. count - 1 written.
// Values: Deriv B - T, R - L; Scharr ((T + B) 3) + (10 M); SecondDeriv
// (T + B) - (M + M), the same at every position.
#pragma once

#include <cstdint>

#include "imgfilter/filter32f.h"

using ownColumn3x3_32fKernel = void(const float* pSrc, float* pRowBuffer, int32_t count, int32_t srcStep);
using ownRow3x3C1_32fKernel = void(const float* pRowBuffer, float* pDst, int32_t count);

ownColumn3x3_32fKernel ownqxviDeriv3x3Column_32f, ownqxviScharr3x3Column_32f, ownqxviSecondDeriv3x3Column_32f;
ownColumn3x3_32fKernel ownqxviDeriv3x3Column_32f_scalar, ownqxviScharr3x3Column_32f_scalar,
    ownqxviSecondDeriv3x3Column_32f_scalar;
ownRow3x3C1_32fKernel ownqxviDeriv3x3Row_32f_C1, ownqxviScharr3x3Row_32f_C1, ownqxviSecondDeriv3x3Row_32f_C1;
ownRow3x3C1_32fKernel ownqxviDeriv3x3Row_32f_C1_scalar, ownqxviScharr3x3Row_32f_C1_scalar,
    ownqxviSecondDeriv3x3Row_32f_C1_scalar;
