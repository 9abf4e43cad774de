// 3x3 Prewitt and Sobel passes for 8u samples (column first, as the 3x3 box
// filter): the Deriv column kernel and the Diff, Sum and Smooth row kernels
// in the layouts C1, C3, C4 and AC4 (n = 1, 3, 4, 4 interleaved channels).
//
// Filters (mask top row first): box column + Diff = Prewitt 1 0 -1 (each
// row), [1 2 1] column + Diff = Sobel 1 0 -1 / 2 0 -2 / 1 0 -1, Deriv + Sum
// = Prewitt -1 -1 -1 / 0 0 0 / 1 1 1, Deriv + Smooth = Sobel -1 -2 -1 /
// 0 0 0 / 1 2 1; each result clamped to 0..255.
//
// Column kernel: rowBuffer[i] = src[i + 2*srcStep] - src[i] as i16, exact,
// for 0 <= i < count; the middle row is not read. Reads exactly count
// samples of the top and bottom rows (any alignment, signed byte step) and
// writes exactly count buffer elements.
//
// Row kernels, with b_k = rowBuffer[i + k*n], 0 <= i < count:
//   Diff   clamp(b0 - b2, 0, 255), the u16 difference stopping at 0 (box and
//          [1 2 1] column sums);
//   Sum    clamp(b0 + b1 + b2, 0, 255), Smooth clamp(b0 + 2*b1 + b2, 0, 255),
//          the sum modulo 2^16 read as i16 (Deriv column results, exact).
// The row buffer starts on a 16-byte boundary; the kernels read only the
// aligned 16-byte groups holding some of rowBuffer[0 .. count + 2n) (a
// buffer sized by the 3x3 box rule has them). They write exactly dst[0 ..
// count) (any alignment); AC4 kernels read every fourth element (3, 7, ...)
// and write it back unchanged. count is a multiple of 3 for C3 and of 4 for
// C4 and AC4; 0 or below touches nothing.
#pragma once

#include <cstdint>

using ownDeriv3x3ColumnKernel_8u16s = void(const uint8_t* src, int16_t* rowBuffer, int32_t count, int32_t srcStep);
using ownDiff3x3RowKernel_8u = void(const uint16_t* rowBuffer, uint8_t* dst, int32_t count);
using ownSum3x3RowKernel_8u = void(const int16_t* rowBuffer, uint8_t* dst, int32_t count);

ownDeriv3x3ColumnKernel_8u16s ownqxviDeriv3x3Column_8u16s, ownqxviDeriv3x3Column_8u16s_scalar;

ownDiff3x3RowKernel_8u ownqxviDiff3x3Row_8u_C1, ownqxviDiff3x3Row_8u_C3, ownqxviDiff3x3Row_8u_C4,
    ownqxviDiff3x3Row_8u_AC4;
ownDiff3x3RowKernel_8u ownqxviDiff3x3Row_8u_C1_scalar, ownqxviDiff3x3Row_8u_C3_scalar,
    ownqxviDiff3x3Row_8u_C4_scalar, ownqxviDiff3x3Row_8u_AC4_scalar;

// Sum and Smooth share one form.
ownSum3x3RowKernel_8u ownqxviSum3x3Row_8u_C1, ownqxviSum3x3Row_8u_C3, ownqxviSum3x3Row_8u_C4,
    ownqxviSum3x3Row_8u_AC4;
ownSum3x3RowKernel_8u ownqxviSum3x3Row_8u_C1_scalar, ownqxviSum3x3Row_8u_C3_scalar,
    ownqxviSum3x3Row_8u_C4_scalar, ownqxviSum3x3Row_8u_AC4_scalar;
ownSum3x3RowKernel_8u ownqxviSmooth3x3Row_8u_C1, ownqxviSmooth3x3Row_8u_C3, ownqxviSmooth3x3Row_8u_C4,
    ownqxviSmooth3x3Row_8u_AC4;
ownSum3x3RowKernel_8u ownqxviSmooth3x3Row_8u_C1_scalar, ownqxviSmooth3x3Row_8u_C3_scalar,
    ownqxviSmooth3x3Row_8u_C4_scalar, ownqxviSmooth3x3Row_8u_AC4_scalar;
