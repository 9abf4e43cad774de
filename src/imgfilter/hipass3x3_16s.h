// 3x3 high-pass and sharpen centre-row kernels for 16s samples: after the
// 16s box column pass of the box filter family (u32 three-row sums b_k =
// rowBuffer[i + k*n] in which every sample enters as sample + 32768, so
// S = b0 + b1 + b2 - 9 x 32768; the kernels depend on that bias), with the
// centre row c and c' = c + 32768 (top bit inverted), for 0 <= i < count,
// in 32-bit arithmetic modulo 2^32:
//   Hipass  (C1, C3, C4, AC4)  sat16(8c' - ((b0 + b1 + b2) - c')) =
//                              sat16(9c - S);
//   Sharpen (C1, C3, C4, AC4)  T' = 16c' - ((b0 + b1 + b2) - c') = T + 8 x
//                              32768 with T = 17c - S; sat16((T + 3 + bit 3
//                              of T) >> 3), T / 8 rounded half to even.
//
// The centre row is read exactly count elements (any 2-byte alignment). The
// row buffer starts on a 16-byte boundary; the kernels read only the aligned
// 16-byte groups holding some of rowBuffer[0 .. count + 2n). They write
// exactly dst[0 .. count) (any 2-byte alignment); AC4 kernels read every
// fourth element (3, 7, ...) and write it back unchanged. count is a
// multiple of 3 for C3 and of 4 for C4 and AC4; 0 or below touches nothing.
// 8 elements per step.
#pragma once

#include <cstdint>

using ownHipass3x3RowKernel_32s16s = void(const int16_t* centre, const uint32_t* rowBuffer, int16_t* dst,
                                          int32_t count);

ownHipass3x3RowKernel_32s16s ownqxviHipass3x3Row_32s16s_C1, ownqxviHipass3x3Row_32s16s_C3,
    ownqxviHipass3x3Row_32s16s_C4, ownqxviHipass3x3Row_32s16s_AC4;
ownHipass3x3RowKernel_32s16s ownqxviHipass3x3Row_32s16s_C1_scalar, ownqxviHipass3x3Row_32s16s_C3_scalar,
    ownqxviHipass3x3Row_32s16s_C4_scalar, ownqxviHipass3x3Row_32s16s_AC4_scalar;

// Sharpen has the Hipass form.
ownHipass3x3RowKernel_32s16s ownqxviSharpen3x3Row_32s16s_C1, ownqxviSharpen3x3Row_32s16s_C3,
    ownqxviSharpen3x3Row_32s16s_C4, ownqxviSharpen3x3Row_32s16s_AC4;
ownHipass3x3RowKernel_32s16s ownqxviSharpen3x3Row_32s16s_C1_scalar, ownqxviSharpen3x3Row_32s16s_C3_scalar,
    ownqxviSharpen3x3Row_32s16s_C4_scalar, ownqxviSharpen3x3Row_32s16s_AC4_scalar;
