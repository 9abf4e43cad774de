// 3x3 Gauss row kernels for 16s samples, in the layouts C1, C3, C4 and AC4
// (n = 1, 3, 4, 4 interleaved channels): after the [1 2 1] column pass of
// the box filter family, the filter 1 2 1 / 2 4 2 / 1 2 1 times 1/16,
// rounded half to even.
//
// With b_k = rowBuffer[i + k*n] (u32 [1 2 1] column sums, each sample
// entering as sample + 32768) and s = b0 + 2*b1 + b2 modulo 2^32 (the
// weighted sum plus 16 * 32768): dst[i] = ((s + 8) >> 4) - 32768 - [s mod
// 32 = 8] (logical shift), saturated to 16 bits, for 0 <= i < count.
// The row buffer starts on a 16-byte boundary; the kernels read only the
// aligned 16-byte groups holding some of rowBuffer[0 .. count + 2n). They
// write exactly dst[0 .. count) (any 2-byte alignment); AC4 kernels read
// every fourth element (3, 7, ...) and write it back unchanged. count is a
// multiple of 3 for C3 and of 4 for C4 and AC4; 0 or below touches nothing.
#pragma once

#include <cstdint>

using ownGauss3x3RowKernel_32s16s = void(const uint32_t* rowBuffer, int16_t* dst, int32_t count);

ownGauss3x3RowKernel_32s16s ownqxviGauss3x3Row_32s16s_C1, ownqxviGauss3x3Row_32s16s_C3,
    ownqxviGauss3x3Row_32s16s_C4, ownqxviGauss3x3Row_32s16s_AC4;
ownGauss3x3RowKernel_32s16s ownqxviGauss3x3Row_32s16s_C1_scalar, ownqxviGauss3x3Row_32s16s_C3_scalar,
    ownqxviGauss3x3Row_32s16s_C4_scalar, ownqxviGauss3x3Row_32s16s_AC4_scalar;
