// Centre-row kernels of the float 3x3 high-pass (-1 around 8), 3x3 sharpen
// ((17 c - 3x3 sum) / 8) and 5x5 high-pass (-1 around 24) filters over box
// column sums, for one (C1), three (C3) and four (C4) interleaved channels
// and four channels whose fourth element is kept (AC4).
//
// Form: (pCentre, pRowBuffer, pDst, count). pCentre (any byte address) is the
// source row of the destination row from the sample under destination
// element 0; exactly centre elements 0 .. count - 1 are read. The row buffer
// (16-byte aligned) holds the three- or five-row box column sums of the
// neighbourhood, column 0 one or two pixels left of destination element 0:
// destination element i takes b_k = rowBuffer[i + k n], k = 0..2 or 0..4,
// read in whole aligned groups up to the group holding the last one. pDst at
// any byte address; exactly elements 0 .. count - 1 written (AC4: every
// fourth with the bits it held). count is width x n, a multiple of 4 for C4
// and AC4; 0 or below writes nothing.
// Values: w c minus the column sums (w = 9, 17, 25; w c one rounding), in a
// grouping that changes with layout, position (eight-block halves,
// four-block, tail) and pixel pairing; Sharpen then times 0.125. The 5x5
// four-channel kernels keep one running sum per channel along the row (see
// hipass_32f_model.h).
#pragma once

#include <cstdint>

#include "imgfilter/filter32f.h"

using ownCentreRow32fKernel = void(const float* pCentre, const float* pRowBuffer, float* pDst, int32_t count);

ownCentreRow32fKernel ownqxviHipass3x3Row_32f_C1, ownqxviHipass3x3Row_32f_C3, ownqxviHipass3x3Row_32f_C4,
    ownqxviHipass3x3Row_32f_AC4;
ownCentreRow32fKernel ownqxviSharpen3x3Row_32f_C1, ownqxviSharpen3x3Row_32f_C3, ownqxviSharpen3x3Row_32f_C4,
    ownqxviSharpen3x3Row_32f_AC4;
ownCentreRow32fKernel ownqxviHipass5x5Row_32f_C1, ownqxviHipass5x5Row_32f_C3, ownqxviHipass5x5Row_32f_C4,
    ownqxviHipass5x5Row_32f_AC4;
ownCentreRow32fKernel ownqxviHipass3x3Row_32f_C1_scalar, ownqxviHipass3x3Row_32f_C3_scalar,
    ownqxviHipass3x3Row_32f_C4_scalar, ownqxviHipass3x3Row_32f_AC4_scalar;
ownCentreRow32fKernel ownqxviSharpen3x3Row_32f_C1_scalar, ownqxviSharpen3x3Row_32f_C3_scalar,
    ownqxviSharpen3x3Row_32f_C4_scalar, ownqxviSharpen3x3Row_32f_AC4_scalar;
ownCentreRow32fKernel ownqxviHipass5x5Row_32f_C1_scalar, ownqxviHipass5x5Row_32f_C3_scalar,
    ownqxviHipass5x5Row_32f_C4_scalar, ownqxviHipass5x5Row_32f_AC4_scalar;
