// 5x5 Laplace and Gauss filters on single-precision samples: the masks are
// symmetric top to bottom with three distinct rows, so a three-mask row
// kernel filters each source row into three ring rows (out0: row-1 mask,
// out1: row-2 mask, out2: centre-row mask), and a five-row column kernel sums
// out0 of row y - 2, out1 of y - 1, out2 of y, out1 of y + 1 and out0 of
// y + 2 into destination row y (times the single nearest to 1/571 for Gauss).
//
// Three-mask row kernels, n = 1, 3 or 4 interleaved channels (the C4 ones
// serve the alpha-keeping filter too): pSrc at any byte address is the sample
// two pixels left of destination element 0; element i takes a..e =
// pSrc[i + k n], k = 0..4, and reads exactly source elements
// 0 .. count + 4n - 1. The out rows are 16-byte aligned and receive elements
// 0 .. count - 1; C1 and C3 also write the rest of the last group of four
// (the formula applied to +0.0 samples). C1 and C3 write nothing for a count
// of 0 or below; C4 always writes one pixel at least (count must be a
// positive multiple of 4).
// Five-row column kernels: rings 16-byte aligned, read in whole groups of
// four up to the group holding element count - 1; pDst at any byte address,
// exactly elements 0 .. count - 1 written. The AC4 forms (count a multiple of
// 4) write every fourth element back with the bits it held.
// Open choice: q = b + d is one IEEE addition, so two -0.0 give -0.0 (and a
// Gauss neighbourhood of -0.0 gives -0.0).
#pragma once

#include <cstdint>

#include "imgfilter/filter32f.h"

using ownRow3Mask32fKernel = void(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count);
using ownRing5Sum32fKernel = void(const float* r0, const float* r1, const float* r2, const float* r3,
                                  const float* r4, float* pDst, int32_t count);

ownRow3Mask32fKernel ownqxviLaplace5x5Row_32f_C1, ownqxviLaplace5x5Row_32f_C3, ownqxviLaplace5x5Row_32f_C4;
ownRow3Mask32fKernel ownqxviGauss5x5Row_32f_C1, ownqxviGauss5x5Row_32f_C3, ownqxviGauss5x5Row_32f_C4;
ownRow3Mask32fKernel ownqxviLaplace5x5Row_32f_C1_scalar, ownqxviLaplace5x5Row_32f_C3_scalar,
    ownqxviLaplace5x5Row_32f_C4_scalar;
ownRow3Mask32fKernel ownqxviGauss5x5Row_32f_C1_scalar, ownqxviGauss5x5Row_32f_C3_scalar,
    ownqxviGauss5x5Row_32f_C4_scalar;
ownRing5Sum32fKernel ownqxviLaplace5x5Column_32f, ownqxviLaplace5x5Column_32f_AC4, ownqxviGauss5x5Column_32f,
    ownqxviGauss5x5Column_32f_AC4;
ownRing5Sum32fKernel ownqxviLaplace5x5Column_32f_scalar, ownqxviLaplace5x5Column_32f_AC4_scalar,
    ownqxviGauss5x5Column_32f_scalar, ownqxviGauss5x5Column_32f_AC4_scalar;
