// 3x3 Gauss row kernels for 8u samples, in the layouts C1, C3, C4 and AC4
// (n = 1, 3, 4, 4 interleaved channels): after the [1 2 1] column pass of
// the box filter family, the filter 1 2 1 / 2 4 2 / 1 2 1 times 1/16,
// rounded half to even.
//
// With b_k = rowBuffer[i + k*n] (u16 [1 2 1] column sums) and s = b0 + 2*b1
// + b2 in 16-bit lanes: dst[i] = ((s + 8) >> 4) - [s mod 32 = 8], packed
// with unsigned saturation, for 0 <= i < count.
// The row buffer starts on a 16-byte boundary; the kernels read only the
// aligned 16-byte groups holding some of rowBuffer[0 .. count + 2n). They
// write exactly dst[0 .. count) (any alignment); AC4 kernels read every
// fourth element (3, 7, ...) and write it back unchanged. count is a
// multiple of 3 for C3 and of 4 for C4 and AC4; 0 or below touches nothing.
#pragma once

#include <cstdint>

using ownGauss3x3RowKernel_8u = void(const uint16_t* rowBuffer, uint8_t* dst, int32_t count);

ownGauss3x3RowKernel_8u ownqxviGauss3x3Row_8u_C1, ownqxviGauss3x3Row_8u_C3, ownqxviGauss3x3Row_8u_C4,
    ownqxviGauss3x3Row_8u_AC4;
ownGauss3x3RowKernel_8u ownqxviGauss3x3Row_8u_C1_scalar, ownqxviGauss3x3Row_8u_C3_scalar,
    ownqxviGauss3x3Row_8u_C4_scalar, ownqxviGauss3x3Row_8u_AC4_scalar;
