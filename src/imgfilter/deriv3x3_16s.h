// 3x3 Prewitt and Sobel passes for 16s samples (column first, as the 3x3 box
// filter): the Deriv column kernel and the Diff, Sum and Smooth row kernels
// in the layouts C1, C3, C4 and AC4 (n = 1, 3, 4, 4 interleaved channels).
// The filters and masks are those of deriv3x3_8u.h; each result is
// saturated to -32768..32767.
//
// Column kernel: rowBuffer[i] = src[i + 2*srcStep] - src[i] as i32, exact
// and unbiased (both samples taken as sample + 32768), 0 <= i < count; the
// middle row is not read. Reads exactly count samples of the top and bottom
// rows (any 2-byte alignment, signed byte step) and writes exactly count
// buffer elements.
//
// Row kernels, with b_k = rowBuffer[i + k*n], 0 <= i < count, sums modulo
// 2^32 saturated to 16 bits:
//   Diff   b0 - b2 over the biased u32 box and [1 2 1] column sums (the bias
//          cancels);
//   Sum    b0 + b1 + b2, Smooth b0 + 2*b1 + b2 over the i32 Deriv results.
// The row buffer starts on a 16-byte boundary; the kernels read only the
// aligned 16-byte groups holding some of rowBuffer[0 .. count + 2n). They
// write exactly dst[0 .. count) (any 2-byte alignment); AC4 kernels read
// every fourth element (3, 7, ...) and write it back unchanged. count is a
// multiple of 3 for C3 and of 4 for C4 and AC4; 0 or below touches nothing.
#pragma once

#include <cstdint>

using ownDeriv3x3ColumnKernel_16s32s = void(const int16_t* src, int32_t* rowBuffer, int32_t count, int32_t srcStep);
using ownDiff3x3RowKernel_32s16s = void(const uint32_t* rowBuffer, int16_t* dst, int32_t count);
using ownSum3x3RowKernel_32s16s = void(const int32_t* rowBuffer, int16_t* dst, int32_t count);

ownDeriv3x3ColumnKernel_16s32s ownqxviDeriv3x3Column_16s32s, ownqxviDeriv3x3Column_16s32s_scalar;

ownDiff3x3RowKernel_32s16s ownqxviDiff3x3Row_32s16s_C1, ownqxviDiff3x3Row_32s16s_C3, ownqxviDiff3x3Row_32s16s_C4,
    ownqxviDiff3x3Row_32s16s_AC4;
ownDiff3x3RowKernel_32s16s ownqxviDiff3x3Row_32s16s_C1_scalar, ownqxviDiff3x3Row_32s16s_C3_scalar,
    ownqxviDiff3x3Row_32s16s_C4_scalar, ownqxviDiff3x3Row_32s16s_AC4_scalar;

// Sum and Smooth share one form.
ownSum3x3RowKernel_32s16s ownqxviSum3x3Row_32s16s_C1, ownqxviSum3x3Row_32s16s_C3, ownqxviSum3x3Row_32s16s_C4,
    ownqxviSum3x3Row_32s16s_AC4;
ownSum3x3RowKernel_32s16s ownqxviSum3x3Row_32s16s_C1_scalar, ownqxviSum3x3Row_32s16s_C3_scalar,
    ownqxviSum3x3Row_32s16s_C4_scalar, ownqxviSum3x3Row_32s16s_AC4_scalar;
ownSum3x3RowKernel_32s16s ownqxviSmooth3x3Row_32s16s_C1, ownqxviSmooth3x3Row_32s16s_C3,
    ownqxviSmooth3x3Row_32s16s_C4, ownqxviSmooth3x3Row_32s16s_AC4;
ownSum3x3RowKernel_32s16s ownqxviSmooth3x3Row_32s16s_C1_scalar, ownqxviSmooth3x3Row_32s16s_C3_scalar,
    ownqxviSmooth3x3Row_32s16s_C4_scalar, ownqxviSmooth3x3Row_32s16s_AC4_scalar;
