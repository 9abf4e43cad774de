// Row kernels of the column-first 3x3 filters on single-precision samples, in
// four layouts: Diff (1 0 -1), Sum (1 1 1), Smooth (1 2 1) and Gauss
// (1 2 1 times 0.0625) for one (C1), three (C3) and four (C4) interleaved
// channels, and four channels whose fourth element is kept (AC4).
//
// Form: (rowBuffer, pDst, count). The row buffer (16-byte aligned) holds
// (width + 2) n column results, element i + n under destination element i;
// destination element i takes L, M, R = rowBuffer[i], [i + n], [i + 2n]. The
// buffer is read in whole aligned groups of four up to the group holding
// element count + 2n - 1. pDst is at any byte address; exactly elements
// 0 .. count - 1 are written (AC4: every fourth with the bits it held). count
// is width x n, a multiple of 4 for C4 and AC4; 0 or below writes nothing.
// Groupings (row3x3_32f_model.h): Sum C4/AC4 pairs pixels, Smooth C1/C3
// differs between the vector part and the tail.
#pragma once

#include <cstdint>

#include "imgfilter/filter32f.h"

using ownRow3x3_32fKernel = void(const float* pRowBuffer, float* pDst, int32_t count);

ownRow3x3_32fKernel ownqxviDiff3x3Row_32f_C1, ownqxviDiff3x3Row_32f_C3, ownqxviDiff3x3Row_32f_C4, ownqxviDiff3x3Row_32f_AC4;
ownRow3x3_32fKernel ownqxviDiff3x3Row_32f_C1_scalar, ownqxviDiff3x3Row_32f_C3_scalar, ownqxviDiff3x3Row_32f_C4_scalar,
    ownqxviDiff3x3Row_32f_AC4_scalar;
ownRow3x3_32fKernel ownqxviSum3x3Row_32f_C1, ownqxviSum3x3Row_32f_C3, ownqxviSum3x3Row_32f_C4, ownqxviSum3x3Row_32f_AC4;
ownRow3x3_32fKernel ownqxviSum3x3Row_32f_C1_scalar, ownqxviSum3x3Row_32f_C3_scalar, ownqxviSum3x3Row_32f_C4_scalar,
    ownqxviSum3x3Row_32f_AC4_scalar;
ownRow3x3_32fKernel ownqxviSmooth3x3Row_32f_C1, ownqxviSmooth3x3Row_32f_C3, ownqxviSmooth3x3Row_32f_C4, ownqxviSmooth3x3Row_32f_AC4;
ownRow3x3_32fKernel ownqxviSmooth3x3Row_32f_C1_scalar, ownqxviSmooth3x3Row_32f_C3_scalar, ownqxviSmooth3x3Row_32f_C4_scalar,
    ownqxviSmooth3x3Row_32f_AC4_scalar;
ownRow3x3_32fKernel ownqxviGauss3x3Row_32f_C1, ownqxviGauss3x3Row_32f_C3, ownqxviGauss3x3Row_32f_C4, ownqxviGauss3x3Row_32f_AC4;
ownRow3x3_32fKernel ownqxviGauss3x3Row_32f_C1_scalar, ownqxviGauss3x3Row_32f_C3_scalar, ownqxviGauss3x3Row_32f_C4_scalar,
    ownqxviGauss3x3Row_32f_AC4_scalar;
