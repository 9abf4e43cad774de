// 5x5 Sobel and second-derivative passes on single-precision samples, row
// pass first: a source row kernel filters one source row horizontally into a
// ring row, and a five-row column kernel combines the ring rows of source
// rows y - 2 .. y + 2 into destination row y.
//
// Source row kernels (pSrc at any byte address, pRing 16-byte aligned): ring
// element i from pSrc[i .. i + 4]; reads exactly source elements
// 0 .. count + 3 and writes exactly ring elements 0 .. count - 1.
// Five-row column kernels (r0 .. r4 16-byte aligned, pDst at any byte
// address): destination element i from element i of each ring row; reads
// ring elements 0 .. count - 1 of the rows they use (the Deriv kernel skips
// r2, the SecondDeriv kernel r1 and r3) and writes exactly destination
// elements 0 .. count - 1. A count of 0 or below reads and writes nothing.
// Groupings (filter32f.h): the [1 4 6 4 1] kernels change theirs with the
// source address modulo 16 (row) or the destination alignment (column) and
// with the position in the row; see deriv5x5_32f_model.h.
#pragma once

#include <cstdint>

#include "imgfilter/filter32f.h"

using own5x5SrcRow32fKernel = void(const float* pSrc, float* pRing, int32_t count);
using own5x5RingCol32fKernel = void(const float* r0, const float* r1, const float* r2, const float* r3,
                                    const float* r4, float* pDst, int32_t count);

own5x5SrcRow32fKernel ownqxviDiff5x5Row_32f_C1, ownqxviSmooth5x5Row_32f_C1, ownqxviSecondDeriv5x5Row_32f_C1;
own5x5SrcRow32fKernel ownqxviDiff5x5Row_32f_C1_scalar, ownqxviSmooth5x5Row_32f_C1_scalar,
    ownqxviSecondDeriv5x5Row_32f_C1_scalar;
own5x5RingCol32fKernel ownqxviSmooth5x5Column_32f, ownqxviDeriv5x5Column_32f, ownqxviSecondDeriv5x5Column_32f;
own5x5RingCol32fKernel ownqxviSmooth5x5Column_32f_scalar, ownqxviDeriv5x5Column_32f_scalar,
    ownqxviSecondDeriv5x5Column_32f_scalar;
